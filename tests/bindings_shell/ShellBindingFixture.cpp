/*
 * Gives each test a Lua state with the shell managers' bindings, plus a resource manager whose
 * release calls can be read back as text. The constructor registers the classes, tests put C++
 * objects into globals and drive them through Run and Eval, and the destructor drops cached
 * delegate adapters before the state goes. The recording overrides append a line to calls and then
 * pass the same arguments to ResourceMgr, so the real release still runs.
 */
#include "tests/bindings_shell/ShellBindingFixture.h"

#include "host/callbacks/DelegateFactory.h"
#include "host/bindings/shell/ResourceWraps.h"
#include "host/bindings/toolkit/ToolkitWraps.h"
#include "host/bindings/engine/EngineWraps.h"
#include "platform/assets/AssetBundle.h"

namespace shell_bindings_test {

namespace {

// An empty handle is written as nil, so releasing no bundle with unloadBundle false records
// "bundle:nil:false".
std::string BundleName(const RecordingResourceMgr::Bundle& bundle) {
    return bundle ? bundle->name() : "nil";
}

const char* Flag(bool value) {
    return value ? "true" : "false";
}

}  // namespace

void RecordingResourceMgr::ClearBundleRef(Bundle bundle, bool unloadBundle) {
    // The name is read here because the std::move on the next line may leave the handle empty.
    calls.push_back("bundle:" + BundleName(bundle) + ":" + Flag(unloadBundle));
    ResourceMgr::ClearBundleRef(std::move(bundle), unloadBundle);
}

void RecordingResourceMgr::ClearBundleRef(const std::string& path, bool unloadBundle,
                                          bool destroyLoadedAssets) {
    calls.push_back("path:" + path + ":" + Flag(unloadBundle) + ":" + Flag(destroyLoadedAssets));
    ResourceMgr::ClearBundleRef(path, unloadBundle, destroyLoadedAssets);
}

void RecordingResourceMgr::ClearBundleRefTotally(const std::string& path, bool unloadBundle,
                                                 bool destroyLoadedAssets) {
    calls.push_back("totally:" + path + ":" + Flag(unloadBundle) + ":" + Flag(destroyLoadedAssets));
    ResourceMgr::ClearBundleRefTotally(path, unloadBundle, destroyLoadedAssets);
}

ShellBindingTest::ShellBindingTest() : state(std::make_unique<engine::LuaState>()) {
    DelegateFactory::Init();
    engine::LuaState& s = *state;
    // A null name opens the root table; each BeginModule below needs its own EndModule, and the
    // last one closes this root.
    s.BeginModule(nullptr);
    // The registry's order: subclasses and users before their bases.
    Collision2DEventWrap::Register(s);
    Trigger2DEventWrap::Register(s);
    DebugMgrWrap::Register(s);
    ResourceMgrWrap::Register(s);
    CameraMgrWrap::Register(s);
    WWWLoaderWrap::Register(s);
    PathMgrWrap::Register(s);
    BulletinBoardMgrWrap::Register(s);
    SceneOpMgrWrap::Register(s);
    Physics2DMgrWrap::Register(s);
    Physics2DItemWrap::Register(s);
    AutoRegisterPhysics2DItemWrap::Register(s);
    BaseResourceMgrWrap::Register(s);
    // Opens the table named DebugMgr, so the two nested classes are reached as DebugMgr.ProtoInfo
    // and DebugMgr.ProtoResendEvent.
    s.BeginModule("DebugMgr");
    DebugMgr_ProtoInfoWrap::Register(s);
    DebugMgr_ProtoResendEventWrap::Register(s);
    s.EndModule();
    // The asset classes whose tables name the type of a typed load.
    s.BeginModule("engine");
    engine_ObjectWrap::Register(s);
    engine_TextAssetWrap::Register(s);
    engine_SpriteWrap::Register(s);
    s.EndModule();
    s.EndModule();
}

ShellBindingTest::~ShellBindingTest() {
    // The adapters are looked up by the state's pointer, so this has to run while state still
    // holds it.
    DelegateFactoryBase::ClearAdapterCache(state.get());
    state.reset();
}

engine::lua_test::Outcome ShellBindingTest::Eval(const std::string& expression) {
    engine::lua_test::Outcome outcome = engine::lua_test::Evaluate(L(), expression);
    outcome.text = engine::lua_test::FirstLine(outcome.text);
    return outcome;
}

void ShellBindingTest::Run(const std::string& chunk) {
    try {
        state->DoString(chunk);
    } catch (const std::exception& error) {
        // This failure is non-fatal: the test goes on after the bad chunk, and later checks may
        // fail because of it.
        ADD_FAILURE() << chunk << "\n" << error.what();
    }
}

RecordingResourceMgr& ShellBindingTest::StartRecordingManager() {
    object = engine::SceneObject::Create("ResourceMgr");
    recorder = object->AddComponent<RecordingResourceMgr>();
    mgr = recorder;
    SetGlobal<ResourceMgr*>("mgr", recorder);
    return *recorder;
}

}  // namespace shell_bindings_test
