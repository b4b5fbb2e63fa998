// The facades, vibration and the permission receiver from real scripts through the registry's
// pass: overloads by argument count, defaults, the step runners' script steps, the download
// facade's hub, and the published tables.
#include <gmock/gmock.h>

#include "DeviceToolFixture.h"
#include "host/sdk/download/DrDownloadEvent.h"
#include "host/sdk/vibrate/VibrateAndroid.h"
#include "host/sdk/vibrate/VibrateMgr.h"
#include "platform/android/devicetools/VibrateLibrary.h"
#include "tests/registry/RegistryFixture.h"

namespace devicetools_test {
namespace {

namespace dt = android::devicetools;

// Runs Lua chunks against the facades over the simulated library. The Lua state lives in the
// member `script`, which is built before the constructor body and destroyed after the destructor
// body, so both bodies can rely on a living state.
class ScriptTest : public DeviceToolTest {
protected:
    ScriptTest() {
        // Both vibration singletons are dropped before the library is registered, so the first use
        // in a test builds a new manager and its "Init" call lands in this test's record.
        VibrateMgr::ResetInstance();
        VibrateAndroid::Reset();
        dt::RegisterVibrateLibrary();
        UseLibrary(Settings([](DeviceToolSettings& s) {
            s.holdReports = true;
            s.permissionStates = {{"camera", 0}, {"microphone", -1}};
            s.recordingStarts = false;
        }));
        // Whatever the set-up recorded is dropped, because the vibration check in the overload
        // test compares the class's whole call list.
        android::JavaCallRecord::Clear();
    }
    ~ScriptTest() override {
        // The hubs may hold Lua functions set by a test, so they are emptied here, while the state
        // those functions belong to still exists. Pending dispatcher work runs next, since it may
        // call into the state too, and Clear then drops what is left.
        DRToolCore::DrToolEvent::Instance().Reset();
        DRDownloadCore::DrDownloadEvent::Instance().Reset();
        VibrateMgr::ResetInstance();
        engine::Dispatcher::RunPending();
        engine::Dispatcher::Clear();
    }
    void Run(const std::string& chunk) { script.state.DoString(chunk); }

    // The registry fixture is itself a test class, so the empty TestBody makes it usable as a
    // plain member, and the using-declaration opens its state to the tests.
    struct Script : RegistryFixture {
        using RegistryFixture::state;
        void TestBody() override {}
    } script;
};

TEST_F(ScriptTest, OverloadsAreChosenByTheArgumentCount) {
    // StartRecording takes two or six arguments here, while lists of one, three and seven must
    // fail with the method's full name in the error. The `true` passed to err:find asks for a
    // plain search, as the dots in the message would otherwise act as pattern characters.
    Run(R"(
        local R = DRNormalTool.RecordTool
        local cb = function() end
        local expected = 'invalid arguments to method: DRNormalTool.RecordTool.StartRecording'
        for _, args in ipairs({ { cb }, { cb, 'f', 1 }, { cb, 'f', 1, 2, 3, 4, 5 } }) do
            local ok, err = pcall(R.StartRecording, unpack(args))
            assert(not ok and err:find(expected, 1, true), tostring(err))
        end
        R.StartRecording(cb, 'short.mp4')
        R.StartRecording(cb, 'long.mp4', 10, 20, 30, 40)
        VibrateMgr.Instance:VibrateOneshot(100, 255)
        VibrateMgr.Instance:VibrateOneshot(0.1, 1, 0.5)
        VibrateMgr.Instance:VibrateWaveform({ 0, 100, 50 }, { 0, 255, 128 })
        DRNormalTool.WebViewTool.Open('u')
        DRNormalTool.WebViewTool.Open('v', false)
        DRNormalTool.NotificationTool.SendBySecondWithIcon('t', 'c', 1)
        DRNormalTool.MediaTool.SaveImageWithBytes('abc')
    )");
    // The expected texts show the values filled in for missing arguments: the two-argument
    // recording gets 2400, 1080, 43545600 and 30, and Open('u') gets true and -1.
    const auto library = LibraryCalls();
    EXPECT_EQ(Count(library, "startRecording(\"short.mp4\", 2400, 1080, 43545600, 30)"), 1u);
    EXPECT_EQ(Count(library, "startRecording(\"long.mp4\", 10, 20, 30, 40)"), 1u);
    EXPECT_EQ(Count(library, "openWebView(\"u\", true, -1)"), 1u);
    EXPECT_EQ(Count(library, "openWebView(\"v\", false, -1)"), 1u);
    // The script gives no icon, so the name comes from the facade. The closing bracket in the
    // fragment requires it to be the last argument, and the other arguments are not compared.
    EXPECT_EQ(std::count_if(library.begin(), library.end(),
                            [](const std::string& call) {
                                return call.find("\"dr_icon_notification\")") != std::string::npos;
                            }),
              1);
    // Three uses of VibrateMgr.Instance give one "Init", so they share a manager. The three-number
    // VibrateOneshot leaves no call, and the two-table waveform gains a final -1.
    EXPECT_THAT(
        Calls(dt::kVibrateToolClass),
        ::testing::ElementsAre("Init(<android.app.Activity>)", "VibrateOneshot(100L, 255)",
                               "VibrateWaveform(long[]{0L,100L,50L}, int[]{0,255,128}, -1)"));
}

TEST_F(ScriptTest, ScriptStepsContinueTheChainAndStatesComeBackAtOnce) {
    // Each step continues the chain by calling next() inside itself, so the whole order is known
    // when SeriesAsync returns: 's1', then 's2', then 'f'. A missing final function is accepted,
    // but a number among the steps raises an error. The arrays handed to the script count from 0,
    // unlike Lua tables. P.Camera can be written, so it is put back after the check.
    Run(R"(
        local O = DRNormalTool.OtherTool
        local seen = {}
        local s1 = function(next) seen[#seen + 1] = 's1'; next() end
        local s2 = function(next) seen[#seen + 1] = 's2'; next() end
        O.SeriesAsync({ s1, s2 }, function() seen[#seen + 1] = 'f' end)
        assert(table.concat(seen, ',') == 's1,s2,f', table.concat(seen, ','))
        O.ParallelAsync({ s1, s2 }, function() seen[#seen + 1] = 'p' end)
        assert(table.concat(seen, ',') == 's1,s2,f,s1,s2,p', table.concat(seen, ','))
        O.SeriesAsync({ s1 })
        local ok, err = pcall(O.SeriesAsync, { s1, 5 }, nil)
        assert(not ok, 'a number is no step')

        local got
        DRNormalTool.PermissionTool.GetStateArr({ 'camera', 'microphone' }, function(names, states)
            got = names[0] .. ',' .. names[1] .. ',' .. states[0] .. ',' .. states[1]
        end)
        assert(got == 'camera,microphone,0,-1', tostring(got))
        local P = DRNormalTool.PermissionTool
        assert(P.Camera == 'camera' and P.MIC == 'microphone' and P.StateDenied == -1
               and P.StateGranted == 0 and P.Notification == 'notification' and P.Photo == 'photo')
        P.Camera = 'cam'
        assert(P.Camera == 'cam')
        P.Camera = 'camera'
        assert(DRNormalTool.OtherTool.GetAndroidBuildVersion() == 33)
        assert(DRNormalTool.OtherTool.IsSupported() == true)
    )");
}

TEST_F(ScriptTest, ADirectCallsFailureReachesTheScriptAGuardedOneIsLogged) {
    auto api = std::make_shared<android::ScriptedJavaObject>(DRToolCore::kUtilApiClass);
    // These three methods get empty answers so that only the brightness calls fail:
    // getBrightnessMode throws by itself, and setBrightness is left undefined on purpose to give
    // NoSuchMethodError.
    for (const char* method : {"setWebViewMsgCallback", "setToolsCallback", "setActivity"}) {
        api->Method(method, [](const android::JavaArgs&) { return android::JavaValue(); });
    }
    api->Method("getBrightnessMode", [](const android::JavaArgs&) -> android::JavaValue {
        throw android::JavaException("java.lang.IllegalStateException", "no brightness");
    });
    auto library = std::make_shared<android::ScriptedJavaClass>();
    library->Method("getInstance", [api](const android::JavaArgs&) {
        return android::JavaValue(std::static_pointer_cast<android::JavaObject>(api));
    });
    // The simulated library gives up the class name first, then the SDK object is reset so that
    // the script's first call binds to the class registered here.
    DeviceToolLibrary::Unregister();
    DRToolCore::DrToolSDK::Reset();
    android::JavaClass::Register(DRToolCore::kUtilApiClass, library);
    Run(R"(
        local B = DRNormalTool.BrightnessTool
        local ok, err = pcall(B.GetBrightnessValue)
        assert(not ok and err:find('java.lang.IllegalStateException: no brightness', 1, true), err)
        B.SetBrightnessValue(0.5)
    )");
    // SetBrightnessValue was called without pcall, so the chunk finishing and this one logged line
    // together show that its failure stayed out of the script.
    EXPECT_EQ(Count(Errors(), "java.lang.NoSuchMethodError: com.dr.util.impl.UtilApi.setBrightness"),
              1u);
}

TEST_F(ScriptTest, TheDownloadFacadeFillsTheDownloadHub) {
    // The hub is shared by the whole process; checking that it starts empty makes the later check
    // prove that the script filled it.
    ASSERT_TRUE(DRDownloadCore::DrDownloadEvent::Instance().AllTaskEvent.empty());
    Run("DRNormalTool.DownloadTool.SetAllTaskCallback(function(result, msg) end)");
    EXPECT_FALSE(DRDownloadCore::DrDownloadEvent::Instance().AllTaskEvent.empty());
}

TEST_F(ScriptTest, TheTenBindingsSitInTheirTables) {
    // Eight tables sit inside DRNormalTool and two are globals. rawget looks past any metatable on
    // _G, so it sees just what is really stored there. PermissionMgr.Inst is nil because no
    // component was created.
    Run(R"(
        for _, name in ipairs({ 'BrightnessTool', 'DownloadTool', 'MediaTool', 'NotificationTool',
                                'OtherTool', 'PermissionTool', 'RecordTool', 'WebViewTool' }) do
            assert(type(DRNormalTool[name]) == 'table', name)
            assert(rawget(_G, name) == nil, name .. ' is no global')
        end
        assert(type(VibrateMgr) == 'table' and type(PermissionMgr) == 'table')
        assert(VibrateMgr.New() ~= nil)
        assert(PermissionMgr.Inst == nil)
        local ok, err = pcall(DRNormalTool.BrightnessTool.GetBrightnessMode, 1)
        assert(not ok and err:find("no overload for method takes '1' arguments", 1, true), err)
    )");
    // "New" made a second manager: the library's "Init" once more.
    EXPECT_EQ(Count(Calls(dt::kVibrateToolClass), "Init(<android.app.Activity>)"), 1u);
}

}  // namespace
}  // namespace devicetools_test
