// The device-tool facades over the simulated library: notification ids from the wall clock,
// the exact-alarm question and intents with their Android handles, recording, permission
// states and requests, the step runners and the temporary image file of an album save.
#include <gmock/gmock.h>

#include "DeviceToolFixture.h"
#include "host/sdk/devicetool/DrToolAndroid.h"
#include "host/sdk/devicetool/DrToolProxies.h"
#include "host/sdk/normaltool/MediaTool.h"
#include "host/sdk/normaltool/NotificationTool.h"
#include "host/sdk/normaltool/OtherTool.h"
#include "host/sdk/normaltool/PermissionTool.h"
#include "host/sdk/normaltool/RecordTool.h"
#include "host/sdk/normaltool/ToolTexts.h"

namespace devicetools_test {
namespace {

using callbacks::Array;
using callbacks::Str;
using DRNormalTool::MediaTool;
using DRNormalTool::NotificationTool;
using DRNormalTool::OtherTool;
using DRNormalTool::PermissionTool;
using DRNormalTool::RecordTool;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Calls the facades as game code would and compares the exact text of the Java calls they make,
// the answers their listeners get and the Java handles they leave open. Time comes from a clock
// fixed in December 2026, which makes notification ids and file names predictable. Where a test
// holds the library's reports, it first checks the state before the answer, then calls Settle and
// checks the listeners. Other tests replace the player's activity with a scripted one to make a
// system call fail.
void FixClock(int day, int hour, int minute, int second) {
    engine::WallClock::Fix(engine::WallClock::FromCivil({2026, 12, day, hour, minute, second, 0}));
}

TEST_F(DeviceToolTest, NotificationIdsComeFromTheLocalTimeAndDelaysInMilliseconds) {
    FixClock(3, 9, 5, 7);
    NotificationTool::SendBySecond("t", "c", 60);
    // 999 ms later it is still 9:05:07, so the id repeats. Ids differ by the second at best.
    engine::WallClock::Advance(engine::WallClock::kTicksPerMillisecond * 999);
    // An empty icon is replaced by the default name here, whereas SendBySecond passes the empty
    // text on.
    NotificationTool::SendBySecondWithIcon("t", "c", 1, "");
    NotificationTool::SendBySecondWithIcon("t", "c", 2, "icon");
    FixClock(28, 23, 59, 59);
    // The largest int of seconds gives 2147483647000 ms, which needs 64-bit arithmetic; a 32-bit
    // product would overflow.
    NotificationTool::SendBySecond("t", "c", 2147483647);
    const auto calls = LibraryCalls();
    // The id joins day, hour, minute and second, two digits each: day 3 at 09:05:07 is 3090507,
    // without a leading zero. Only the last four calls are compared, since the first use of the
    // bridge adds its setup calls before them.
    EXPECT_THAT(
        std::vector<std::string>(calls.end() - 4, calls.end()),
        ElementsAre("scheduleNotification(3090507, \"t\", \"c\", 60000L, \"\")",
                    "scheduleNotification(3090507, \"t\", \"c\", 1000L, \"dr_icon_notification\")",
                    "scheduleNotification(3090507, \"t\", \"c\", 2000L, \"icon\")",
                    "scheduleNotification(28235959, \"t\", \"c\", 2147483647000L, \"\")"));
}

// The last field tells whether the activity is called at all, which separates a real "allowed"
// from an answer given without asking.
struct AlarmRow {
    int32_t level;
    bool allowed;
    bool serviceThrows;
    bool expected;
    bool asksSystem;
};

class ExactAlarmTest : public DeviceToolTest, public ::testing::WithParamInterface<AlarmRow> {};

TEST_P(ExactAlarmTest, AnswersByLevelAndServiceWithEveryHandleReleased) {
    const AlarmRow row = GetParam();
    SetApiLevel(row.level);
    android::SystemSettings system;
    system.canScheduleExactAlarms = row.allowed;
    android::SetSystemSettings(system);
    if (row.serviceThrows) {
        auto scripted = std::make_shared<android::ScriptedJavaObject>(android::kActivityClass);
        scripted->Method("getSystemService", [](const android::JavaArgs&) -> android::JavaValue {
            throw android::JavaException("java.lang.SecurityException", "no service");
        });
        // Takes the place of the simulated activity before the facade is called, so the question
        // meets the failing service.
        android::RegisterPlayerClass(scripted);
    }
    // The count taken before the question must be matched after it, also in the row where the
    // service throws halfway.
    const int64_t live = android::JavaClass::LiveHandles();
    // A failing service counts as allowed: the row with level 31, not allowed and throwing still
    // expects true.
    EXPECT_EQ(NotificationTool::CanScheduleExactAlarms(), row.expected);
    EXPECT_EQ(android::JavaClass::LiveHandles(), live);
    EXPECT_EQ(Calls(android::kActivityClass).size(), row.asksSystem ? 1u : 0u);
}

// Level 30 answers true without touching the activity, even though the setting says no. From 31 on
// the service decides.
INSTANTIATE_TEST_SUITE_P(Rows, ExactAlarmTest,
                         ::testing::Values(AlarmRow{30, false, false, true, false},
                                           AlarmRow{31, false, false, false, true},
                                           AlarmRow{31, true, false, true, true},
                                           AlarmRow{31, false, true, true, true}));

TEST_F(DeviceToolTest, AnIntentStartsOnThePackageAndAFailureReleasesItsHandles) {
    const int64_t live = android::JavaClass::LiveHandles();
    OtherTool::OpenAndroidIntent("a");
    ASSERT_EQ(activity->StartedIntents().size(), 1u);
    EXPECT_EQ(activity->StartedIntents()[0].action, "a");
    EXPECT_EQ(activity->StartedIntents()[0].data, "package:org.gamehost.game");
    // The whole record is compared, so this also shows that an intent goes straight to the
    // activity and never makes the device-tool bridge.
    EXPECT_THAT(android::JavaCallRecord::Members(),
                ElementsAre("currentActivity", "<init>", "getPackageName", "parse", "setData",
                            "startActivity"));
    EXPECT_EQ(android::JavaClass::LiveHandles(), live);
    OtherTool::OpenAndroidWriteSettings();
    // The activity keeps its started intents, so each further call is found at the next index.
    EXPECT_EQ(activity->StartedIntents()[1].action,
              "android.settings.action.MANAGE_WRITE_SETTINGS");
    NotificationTool::RequestScheduleExactAlarmsPermission();
    EXPECT_EQ(activity->StartedIntents()[2].action,
              "android.settings.REQUEST_SCHEDULE_EXACT_ALARM");

    // The package name is still answered, so the failure comes at the last step, when the intent
    // and its data already exist and have handles to release.
    auto scripted = std::make_shared<android::ScriptedJavaObject>(android::kActivityClass);
    scripted->Method("getPackageName",
                     [](const android::JavaArgs&) { return android::JavaValue(std::string("p")); });
    scripted->Method("startActivity", [](const android::JavaArgs&) -> android::JavaValue {
        throw android::JavaException("android.content.ActivityNotFoundException", "none");
    });
    android::RegisterPlayerClass(scripted);
    // Counted anew because registering another activity may itself change the number of live
    // handles.
    const int64_t before = android::JavaClass::LiveHandles();
    EXPECT_THROW(OtherTool::OpenAndroidIntent("b"), android::JavaException);
    EXPECT_EQ(android::JavaClass::LiveHandles(), before);
}

TEST_F(DeviceToolTest, RecordingTakesTheScreenAndSkipsWhileRunningOrIdle) {
    struct Screen {
        int32_t w, h;
        const char* call;
    };
    // The bit rate works out at 16.8 per pixel: 1920 x 1080 = 2073600, times 16.8 is 34836480. The
    // odd size 1333 x 777 is there to show the rounding.
    for (const Screen& screen :
         {Screen{1920, 1080, "startRecording(\"f.mp4\", 1920, 1080, 34836480, 30)"},
          Screen{2400, 1080, "startRecording(\"f.mp4\", 2400, 1080, 43545600, 30)"},
          Screen{1333, 777, "startRecording(\"f.mp4\", 1333, 777, 17400450, 30)"}}) {
        engine::DeviceProfile profile = engine::DeviceProfile::current();
        profile.screenWidth = screen.w;
        profile.screenHeight = screen.h;
        SetProfile(profile);
        // A new library for each screen also ends the recording of the previous row; otherwise
        // this row's start would be skipped.
        UseLibrary(Held());
        android::JavaCallRecord::Clear();
        int started = 0;
        auto callback = DRToolCore::StartScreenRecordDelegate::Base::FromFunctor(
            [&](bool) { ++started; }, &started);
        RecordTool::StartRecording(callback, "f.mp4");
        EXPECT_EQ(Count(LibraryCalls(), screen.call), 1u) << screen.call;
        // While it runs: neither the library nor the callback.
        RecordTool::StartRecording(callback, "f.mp4");
        // The overload with explicit sizes makes the same check, so a different file name does not
        // get past a running recording. The start report is still held here, so the skip does not
        // depend on it having arrived.
        RecordTool::StartRecording(callback, "g.mp4", 1, 1, 1, 1);
        Settle();
        EXPECT_EQ(started, 1);
        EXPECT_EQ(Count(LibraryCalls(), screen.call), 1u);
    }
    // The single-precision product: double arithmetic would give 17400448.
    EXPECT_EQ(RecordTool::BitRate(1333, 777), 17400450);

    int stopped = 0;
    auto stop =
        DRToolCore::StopScreenRecordDelegate::Base::FromFunctor([&](bool) { ++stopped; }, &stopped);
    // The recording of the last loop row is still running, so this stop is a real one.
    RecordTool::StopRecording(stop);
    Settle();
    EXPECT_EQ(stopped, 1);
    android::JavaCallRecord::Clear();
    RecordTool::StopRecording(stop);
    Settle();
    EXPECT_EQ(stopped, 1);
    // When idle, the stop only asks for the state. It sends no stop call and leaves the listener
    // uncalled.
    EXPECT_THAT(LibraryCalls(), ElementsAre("isRecording()"));
}

// The count grows with each answer while both lists are replaced, so a test sees how often it was
// called but only the latest content.
struct Answered {
    int calls = 0;
    std::vector<std::string> names;
    std::vector<int> states;
};
DRToolCore::RequestPermissionDelegate Recorder(Answered& answered) {
    return DRToolCore::RequestPermissionDelegate::Base::FromFunctor(
        [&answered](const Array<Str>& names, const Array<int>& states) {
            ++answered.calls;
            answered.names.assign(names->begin(), names->end());
            answered.states = *states;
        },
        &answered);
}

TEST_F(DeviceToolTest, StateListsAnswerBeforeTheyReturn) {
    UseLibrary(Settings([](DeviceToolSettings& s) {
        s.permissionStates = {{"camera", 0}, {"microphone", -1}};
    }));
    Answered answered;
    // There is no Settle before the checks, so the listener must have been called before the
    // function returned.
    RecordTool::CheckRecordPermission(Recorder(answered));
    EXPECT_EQ(answered.calls, 1);
    EXPECT_THAT(answered.names, ElementsAre("camera", "microphone"));
    EXPECT_THAT(answered.states, ElementsAre(0, -1));

    answered = {};
    // An empty list is still answered, once and with two empty arrays, so a caller waiting for the
    // answer is not left hanging.
    PermissionTool::GetStateArr({}, Recorder(answered));
    EXPECT_EQ(answered.calls, 1);
    EXPECT_THAT(answered.names, IsEmpty());
    EXPECT_THAT(answered.states, IsEmpty());

    answered = {};
    UseLibrary(Settings([](DeviceToolSettings& s) { s.permissionStates = {{"camera", 3}}; }));
    // Repeated names are kept: two entries in give two states out, so positions match the request.
    PermissionTool::GetStateArr({"camera", "camera"}, Recorder(answered));
    EXPECT_THAT(answered.states, ElementsAre(3, 3));
}

TEST_F(DeviceToolTest, ALaterRequestTakesTheSlotAndAnEmptyAnswerCallsNothing) {
    UseLibrary(Settings([](DeviceToolSettings& s) {
        s.holdReports = true;
        s.requestAnswers = {{"camera", 0}, {"microphone", 2}};
    }));
    Answered first;
    Answered second;
    PermissionTool::RequestMultiPermission({"camera"}, Recorder(first));
    // The listeners share one slot. This request replaces the first listener, which then hears
    // nothing, and both answers go to the second.
    RecordTool::RequestRecordPermission(Recorder(second));
    EXPECT_EQ(Count(LibraryCalls(), "requestPermissions([\"camera\",\"microphone\"])"), 1u);
    ASSERT_EQ(DeviceToolLibrary::HeldReports(), 2u);
    Settle();
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 2);  // the first answer, then its own
    EXPECT_THAT(second.names, ElementsAre("camera", "microphone"));
    EXPECT_THAT(second.states, ElementsAre(0, 2));

    std::vector<int> single;
    auto one = DRToolCore::PermissionStateDelegate::Base::FromFunctor(
        [&](int state) { single.push_back(state); }, &single);
    // The single form hands over one state from the answer's list, here the 2 configured for the
    // microphone.
    PermissionTool::RequestSinglePermission("microphone", one);
    Settle();
    EXPECT_THAT(single, ElementsAre(2));
    // An answer without states, as outside data may come.
    PermissionTool::RequestSinglePermission("camera", one);
    auto& bridge = static_cast<DRToolCore::DrToolAndroid&>(DRToolCore::DrToolSDK::Instance());
    // One name but no state: the listener must not be called with an invented value, and a single
    // error line is logged.
    bridge.recordCallback->Call("requestPermissionResult",
                                {std::vector<std::string>{"camera"}, std::vector<int32_t>{}});
    EXPECT_THAT(single, ElementsAre(2));
    EXPECT_THAT(Errors(), ElementsAre(DRNormalTool::kNoPermissionState));
}

// ---- step chains ------------------------------------------------------------------------------

TEST_F(DeviceToolTest, SeriesRunsStepsInTurnAndParallelCallsBackOnTheLastCompletion) {
    std::vector<std::string> seen;
    callbacks::System_Action later;
    // Makes a step that notes its name, then either goes on at once or stores its continuation in
    // later. The name and flag are copied into the step, while seen and later are shared by
    // reference.
    auto step = [&](std::string name, bool goOn) {
        return OtherTool::Step([&seen, &later, name, goOn](const callbacks::System_Action& next) {
            seen.push_back(name);
            if (goOn) {
                next();
            } else {
                later = next;
            }
        });
    };
    auto done = callbacks::System_Action::Base::FromFunctor([&] { seen.push_back("done"); }, &seen);
    // With no steps, done is called straight away. These steps finish at once, so the series and
    // the parallel run give the same order, with done once at the end.
    for (size_t count : {0u, 1u, 3u}) {
        seen.clear();
        std::vector<OtherTool::Step> steps;
        for (size_t i = 0; i < count; ++i) {
            steps.push_back(step(std::to_string(i), true));
        }
        OtherTool::SeriesAsync(steps, done);
        std::vector<std::string> expected;
        for (size_t i = 0; i < count; ++i) {
            expected.push_back(std::to_string(i));
        }
        expected.push_back("done");
        EXPECT_EQ(seen, expected) << count;
        seen.clear();
        OtherTool::ParallelAsync(steps, done);
        EXPECT_EQ(seen, expected) << count;
    }

    seen.clear();
    OtherTool::SeriesAsync({step("a", true), step("b", false), step("c", true)}, done);
    // Step b kept its continuation, so c has not started. Calling it resumes the chain exactly
    // where it stopped.
    EXPECT_THAT(seen, ElementsAre("a", "b"));
    later();  // a later frame
    EXPECT_THAT(seen, ElementsAre("a", "b", "c", "done"));

    seen.clear();
    std::vector<callbacks::System_Action> held;
    auto hold =
        OtherTool::Step([&](const callbacks::System_Action& next) { held.push_back(next); });
    OtherTool::ParallelAsync({hold, hold}, done);
    // Two steps mean two completions: the first calls nothing and the second calls done. The
    // surplus third call must not call done again.
    held[0]();
    EXPECT_THAT(seen, IsEmpty());
    held[1]();
    held[1]();
    EXPECT_THAT(seen, ElementsAre("done"));
    // A step that never goes on ends the chain silently: done is not called for it.
    OtherTool::SeriesAsync({step("never", false)}, done);
    EXPECT_THAT(seen, ElementsAre("done", "never"));
}

// ---- the temporary image of an album save -----------------------------------------------------

TEST_F(DeviceToolTest, TheTemporaryImageLivesUntilTheAnswerAndIsDeletedOnRefusal) {
    UseLibrary(Settings([](DeviceToolSettings& s) {
        s.holdReports = true;
        s.albumSaveMessage = "saved";
    }));
    FixClock(3, 9, 5, 7);
    // The name carries the fixed local time, year to second: 2026-12-03 09:05:07 becomes
    // 20261203090507.
    const std::filesystem::path image = folder / "Temp_Img" / "qorn-20261203090507.jpg";
    struct Result {
        int calls = 0;
        bool isSuccess = false;
        std::string msg;
    } result;
    auto callback = DRToolCore::SavePhotoDelegate::Base::FromFunctor(
        [&](bool isSuccess, const Str& msg) {
            // The old count is read before the assignment replaces the struct, so calls keeps
            // adding up.
            result = {result.calls + 1, isSuccess, msg.str()};
        },
        &result);
    MediaTool::SaveImageWithBytes({1, 2, 3}, callback);
    // The file has to stay while the report is held, as the library was given only its path.
    ASSERT_TRUE(std::filesystem::exists(image));
    EXPECT_EQ(std::filesystem::file_size(image), 3u);
    EXPECT_EQ(Count(LibraryCalls(), "savePhotoToAlbum(\"" + image.string() + "\")"), 1u);
    // A second save in the same second replaces the file.
    MediaTool::SaveImageWithBytes({9, 9}, callback);
    // Size 2, not 5, shows that the file was overwritten and not appended to.
    EXPECT_EQ(std::filesystem::file_size(image), 2u);
    Settle();
    // Both saves used the same path, so the second answer finds the file already deleted and must
    // still reach its listener.
    EXPECT_FALSE(std::filesystem::exists(image));
    EXPECT_EQ(result.calls, 2);
    EXPECT_TRUE(result.isSuccess);
    EXPECT_EQ(result.msg, "saved");

    // Level 28 without the permission makes the save ask. The clock has not moved, so the image
    // path is the same as before.
    SetApiLevel(28);
    result = {};
    MediaTool::SaveImageWithBytes({1}, callback);
    ASSERT_TRUE(std::filesystem::exists(image));
    android::Permission::Answer(android::PermissionOutcome::Denied);
    // On a refusal the library never sees the file, so the refusal itself has to delete it. This
    // happens within Answer, without a Settle.
    EXPECT_FALSE(std::filesystem::exists(image));
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.isSuccess);
    EXPECT_EQ(result.msg, DRToolCore::kPermissionDenied);

    MediaTool::DelTempDir();
    EXPECT_FALSE(std::filesystem::exists(folder / "Temp_Img"));
    // Only builds the path and makes its folder, so that a recording can be written there; the
    // file itself is not checked.
    const std::string recording = RecordTool::GenRecordFilePath();
    EXPECT_EQ(recording, (folder / "Temp_Vid" / "qorn-20261203090507.mp4").string());
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Temp_Vid"));
    RecordTool::DelTempDir();
    EXPECT_FALSE(std::filesystem::exists(folder / "Temp_Vid"));
}

}  // namespace
}  // namespace devicetools_test
