// Script callbacks put into the hub by the facades (real LuaJIT, the callback factory) run on
// the main thread: a report from a library thread is posted and runs at the next dispatcher
// step; one on the main thread runs at once, so permission states still answer before the
// facade returns.
#include "DeviceToolFixture.h"
#include "host/sdk/devicetool/DrToolAndroid.h"
#include "host/sdk/devicetool/DrToolProxies.h"
#include "host/sdk/normaltool/MediaTool.h"
#include "host/sdk/normaltool/PermissionTool.h"
#include "host/sdk/normaltool/RecordTool.h"
#include "tests/callbacks/CallbackFixture.h"

namespace devicetools_test {
namespace {

using DRToolCore::DrToolAndroid;
using DRToolCore::DrToolSDK;

class ScriptCallbackTest : public DeviceToolTest {
protected:
    ~ScriptCallbackTest() override {
        // The hub and the dispatcher hold script callbacks: let go of them while the state lives.
        DRToolCore::DrToolEvent::Instance().Reset();
        engine::Dispatcher::RunPending();
        engine::Dispatcher::Clear();
    }
    struct Script : CallbackFixture {
        using CallbackFixture::Function;
        using CallbackFixture::state;
        void TestBody() override {}
    } script;
    void Run(const std::string& chunk) { script.state.DoString(chunk); }
    template <class T>
    T Delegate(const char* name) {
        return DelegateFactoryBase::CreateDelegate<T>(script.Function(name));
    }
    DrToolAndroid& Bridge() { return static_cast<DrToolAndroid&>(DrToolSDK::Instance()); }
};

TEST_F(ScriptCallbackTest, ALibraryThreadReportRunsTheScriptAtTheNextDispatcherStep) {
    UseLibrary(Held());  // only the test's thread reports
    Run("seen = {}\n"
        "started = function(ok) seen[#seen + 1] = 'started ' .. tostring(ok) end\n"
        "single = function(state) seen[#seen + 1] = 'single ' .. state end");
    DRNormalTool::RecordTool::StartRecording(
        Delegate<DRToolCore::StartScreenRecordDelegate>("started"), "f.mp4", 8, 8, 1, 30);
    DRNormalTool::PermissionTool::RequestSinglePermission(
        "camera", Delegate<DRToolCore::PermissionStateDelegate>("single"));
    std::thread library([&] {
        Bridge().recordCallback->Call("startScreenRecordResult", {true, std::string("")});
        Bridge().recordCallback->Call(
            "requestPermissionResult",
            {std::vector<std::string>{"camera"}, std::vector<int32_t>{-1}});
    });
    library.join();
    Run("assert(#seen == 0, 'nothing ran off the main thread')");
    engine::Dispatcher::RunPending();
    Run("assert(seen[1] == 'started true', tostring(seen[1]))\n"
        "assert(seen[2] == 'single -1', tostring(seen[2]))\n"
        "assert(#seen == 2, #seen)");
}

TEST_F(ScriptCallbackTest, StatesAnswerBeforeTheCallReturns) {
    UseLibrary(Settings([](DeviceToolSettings& s) {
        s.permissionStates = {{"camera", 0}, {"microphone", -1}};
    }));
    Run("got = nil\n"
        "states = function(names, values) got = names[0] .. names[1] .. values[0] .. values[1] "
        "end\n"
        "state = function(value) got = value end");
    DRNormalTool::PermissionTool::GetStateArr(
        {"camera", "microphone"}, Delegate<DRToolCore::RequestPermissionDelegate>("states"));
    Run("assert(got == 'cameramicrophone0-1', tostring(got))");
    DRNormalTool::PermissionTool::GetState("microphone",
                                           Delegate<DRToolCore::PermissionStateDelegate>("state"));
    Run("assert(got == -1, tostring(got))");
}

TEST_F(ScriptCallbackTest, AnImageSaveAnsweredByTextMessageCallsTheScriptOnTheMainThread) {
    UseLibrary(Settings([](DeviceToolSettings& s) {
        s.holdReports = true;
        s.albumSaveMessage = "fine";
    }));
    Run("saved = nil\nonSaved = function(ok, msg) saved = tostring(ok) .. ' ' .. msg end");
    DRNormalTool::MediaTool::SaveImageWithBytes({1, 2},
                                                Delegate<DRToolCore::SavePhotoDelegate>("onSaved"));
    Settle();
    Run("assert(saved == 'true fine', tostring(saved))");
}

}  // namespace
}  // namespace devicetools_test
