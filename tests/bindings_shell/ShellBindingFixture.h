// A script state over the resource-manager fixture: the callback factory initialised, the shell
// managers' bindings registered in the registry's order (ResourceMgr before its base), a live
// ResourceMgr that records which ClearBundleRef form it was given, and helpers to run chunks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/shell/resources/ResourceMgr.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"
#include "tests/lua/LuaTestSupport.h"
#include "tests/resources/ResourceTestSupport.h"

namespace shell_bindings_test {

// The real manager; the release forms note what they received before they run.
class RecordingResourceMgr : public ResourceMgr {
public:
    void ClearBundleRef(Bundle bundle, bool unloadBundle) override;
    void ClearBundleRef(const std::string& path, bool unloadBundle,
                        bool destroyLoadedAssets) override;
    void ClearBundleRefTotally(const std::string& path, bool unloadBundle,
                               bool destroyLoadedAssets) override;

    std::vector<std::string> calls;
};

class ShellBindingTest : public resources_test::ResourceTest {
protected:
    ShellBindingTest();
    ~ShellBindingTest() override;

    lua_State* L() const { return state->L(); }
    // tostring of the expression's value, or the first line of its error.
    engine::lua_test::Outcome Eval(const std::string& expression);
    // Runs a chunk; a script error fails the test with its text.
    void Run(const std::string& chunk);

    template <class T>
    void SetGlobal(const char* name, const T& value) {
        engine::LuaStack<T>::Push(L(), value);
        lua_setglobal(L(), name);
    }

    // The recording manager on a live object, as the global `mgr`.
    RecordingResourceMgr& StartRecordingManager();

    std::unique_ptr<engine::LuaState> state;
    RecordingResourceMgr* recorder = nullptr;
};

}  // namespace shell_bindings_test
