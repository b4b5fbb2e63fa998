/*
 * Records which tables a new script state can reach before LuaBinder adds its own, then reads
 * script expressions back as text through the global __eval.
 */
#include "RegistryFixture.h"

#include "ScriptApiTree.h"
#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"

RegistryFixture::RegistryFixture() {
    DelegateFactory::Init();
    runtimeTables = ReachableTables(state.L());
    LuaBinder::Bind(&state);
}

std::string RegistryFixture::Eval(const std::string& expression) {
    state.DoString("__eval = tostring(" + expression + ")");
    lua_getglobal(state.L(), "__eval");
    std::string text = lua_tostring(state.L(), -1);
    lua_pop(state.L(), 1);
    return text;
}
