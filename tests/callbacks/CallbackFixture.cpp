/*
 * Prepares the script side that the callback tests share and moves values between it and the host.
 * Construction makes the current thread the main one, fills the callback registry and then
 * publishes each row's constructor under its table path. The fetch helpers go through the Lua
 * stack and leave its height unchanged.
 */
#include "tests/callbacks/CallbackFixture.h"

#include <thread>

#include "host/callbacks/CallbackConstructors.h"
#include "platform/core/Log.h"

CallbackFixture::CallbackFixture() {
    engine::Log::SetMainThread(std::this_thread::get_id());
    DelegateFactory::Init();
    for (const CallbackRowInfo& row : kCallbackRows) {
        // Dotted table paths become nested global tables.
        std::string path = row.table;
        lua_pushvalue(L(), LUA_GLOBALSINDEX);
        size_t start = 0;
        while (start <= path.size()) {
            const size_t dot = path.find('.', start);
            const std::string part =
                path.substr(start, dot == std::string::npos ? dot : dot - start);
            lua_getfield(L(), -1, part.c_str());
            // An existing table is reused, so rows sharing a path add to it instead of replacing
            // it. Only the innermost table stays on the stack after each step.
            if (!lua_istable(L(), -1)) {
                lua_pop(L(), 1);
                lua_newtable(L());
                lua_pushvalue(L(), -1);
                lua_setfield(L(), -3, part.c_str());
            }
            lua_remove(L(), -2);
            if (dot == std::string::npos) {
                break;
            }
            start = dot + 1;
        }
        lua_pushcfunction(L(), row.constructor);
        lua_setfield(L(), -2, row.scriptName);
        lua_pop(L(), 1);
    }
}

CallbackFixture::~CallbackFixture() {
    // Must happen here, since the member `state` is destroyed after this body.
    DelegateFactoryBase::ClearAdapterCache(&state);
}

std::shared_ptr<engine::LuaFunction> CallbackFixture::Function(const char* name) {
    lua_getglobal(L(), name);
    auto function = state.ToFunction(L(), -1);
    lua_pop(L(), 1);
    return function;
}

std::shared_ptr<engine::LuaTable> CallbackFixture::Table(const char* name) {
    lua_getglobal(L(), name);
    auto table = state.ToTable(L(), -1);
    lua_pop(L(), 1);
    return table;
}

bool CallbackFixture::Freed(int number) {
    lua_rawgeti(L(), LUA_REGISTRYINDEX, number);
    // Tests for a function, not for nil, because luaL_unref leaves a number in a slot it frees.
    const bool freed = !lua_isfunction(L(), -1);
    lua_pop(L(), 1);
    return freed;
}
