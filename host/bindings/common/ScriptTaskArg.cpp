#include "host/bindings/common/ScriptTaskArg.h"

#include "platform/lua/LuaException.h"
#include "platform/lua/LuaState.h"

namespace bindings {

ScriptTask::~ScriptTask() {
    if (holder_) {
        holder_->Dispose();
    }
}

bool ScriptTask::MoveNext() {
    if (done_ || !holder_ || !holder_->present()) {
        done_ = true;
        return false;
    }
    lua_State* L = holder_->state()->L();
    holder_->Push(L);
    lua_rawgeti(L, -1, 1);
    lua_State* co = lua_tothread(L, -1);
    lua_pop(L, 2);
    if (co == nullptr) {
        done_ = true;
        return false;
    }
    const int status = lua_resume(co, 0);
    if (status == LUA_YIELD) {
        lua_settop(co, 0);
        return true;
    }
    done_ = true;
    if (status == 0) {
        lua_settop(co, 0);
        return false;
    }
    const char* text = lua_tostring(co, -1);
    std::string message = text != nullptr ? text : "script task failed";
    lua_settop(co, 0);
    throw engine::LuaException(message);
}

bool ScriptTaskAt(lua_State* L, int idx, std::unique_ptr<engine::Enumerator>& task) {
    const int type = lua_type(L, idx);
    if (type == LUA_TNIL) {
        task.reset();
        return true;
    }
    if (type != LUA_TTHREAD) {
        return false;
    }
    lua_createtable(L, 1, 0);
    lua_pushvalue(L, idx < 0 && idx > LUA_REGISTRYINDEX ? idx - 1 : idx);
    lua_rawseti(L, -2, 1);
    auto holder = engine::LuaStack<std::shared_ptr<engine::LuaTable>>::Check(L, -1);
    lua_pop(L, 1);
    task = std::make_unique<ScriptTask>(std::move(holder));
    return true;
}

}  // namespace bindings
