// The entry object's managers as the scripts see them through the registry's pass.
#include <gtest/gtest.h>

#include "host/callbacks/DelegateFactory.h"
#include "host/registry/LuaBinder.h"
#include "host/ui/GlobalClickEventMgr.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "tests/startup/StartupFixture.h"

namespace startup_test {
namespace {

// No frame is stepped: the watcher must exist as soon as the entry component has been added. The
// test hands that C++ pointer to Lua as a global, and the script compares it with the `Inst` it
// gets through the bindings, so a second instance would raise the assert.
TEST_F(StartupTest, ScriptsReachTheTouchWatcherThatTheEntryObjectAdded) {
    BuildStartScene();
    StartEntry();
    GlobalClickEventMgr* added = entry->GetComponent<GlobalClickEventMgr>();
    ASSERT_NE(added, nullptr);

    DelegateFactory::Init();
    engine::LuaState state;
    LuaBinder::Bind(&state);
    engine::LuaStack<GlobalClickEventMgr*>::Push(state.L(), added);
    lua_setglobal(state.L(), "added");
    state.DoString("assert(GlobalClickEventMgr.Inst == added, 'Inst is not the entry object\\'s')",
                   "=startup");
}

}  // namespace
}  // namespace startup_test
