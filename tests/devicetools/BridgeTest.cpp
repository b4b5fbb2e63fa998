// The device-tool bridge: its making from the call record, the receiver's messages, the
// guarded and direct calls, and the album save's storage-permission step on each API level.
#include <gmock/gmock.h>

#include "DeviceToolFixture.h"
#include "host/sdk/devicetool/DrToolAndroid.h"
#include "host/sdk/devicetool/DrToolCallback.h"
#include "host/sdk/devicetool/DrToolType.h"
#include "host/sdk/normaltool/BrightnessTool.h"
#include "host/sdk/normaltool/MediaTool.h"
#include "host/sdk/normaltool/WebViewTool.h"
#include "platform/android/TextMessages.h"
#include "platform/core/Errors.h"
#include "platform/core/Object.h"

namespace devicetools_test {
namespace {

using DRNormalTool::BrightnessTool;
using DRNormalTool::MediaTool;
using DRToolCore::DrToolEvent;
using DRToolCore::DrToolSDK;
using ::testing::ElementsAre;

// Drives the device-tool facades and the receiver against a simulated or scripted Java library,
// then judges them by the recorded Java calls, the captured error lines and what the listeners
// heard. A facade call makes the bridge on first use, and the bridge forwards to the library.
// Answers come back through a permission outcome or a text message sent to the receiver by name.
// The album tests hold the library's reports back, so a listener that hears something there was
// called by the permission step itself.
struct Saved {
    bool called = false;
    bool isSuccess = false;
    std::string msg;
};

// The delegate keeps a reference to the struct, so that struct must outlive the delegate. Each
// answer overwrites the whole struct, so only the last one can be read.
DRToolCore::SavePhotoDelegate Recorder(Saved& saved) {
    return DRToolCore::SavePhotoDelegate::Base::FromFunctor(
        [&saved](bool isSuccess, const callbacks::Str& msg) {
            saved = {true, isSuccess, msg.str()};
        },
        &saved);
}

// ---- the album save's permission step -----------------------------------------------------

enum class Answer { Granted, Denied, DontAskAgain };
// The answer matters only in rows where the save asks for the permission. In the other rows no
// question is pending and the field is never used.
struct AlbumRow {
    int32_t level;
    bool held;
    Answer answer;
};

class AlbumSaveTest : public DeviceToolTest, public ::testing::WithParamInterface<AlbumRow> {};

TEST_P(AlbumSaveTest, SavesAtOnceAsksOrRefusesByLevelAndPermission) {
    const AlbumRow row = GetParam();
    // With reports held, the library's own answer cannot arrive during the test. That makes an
    // uncalled listener after a save a firm result instead of a matter of timing.
    UseLibrary(Held());
    SetApiLevel(row.level);
    android::Permission::SetGranted(DRToolCore::kWriteExternalStorage, row.held);
    Saved photo;
    MediaTool::SavePhotoToAlbum("/p/a.jpg", Recorder(photo));
    // The permission is asked for only from level 23 to 28, and only when it is not held. Level 28
    // without it asks; level 29 without it saves at once, and so does level 28 with it.
    const bool asks = row.level >= 23 && row.level <= 28 && !row.held;
    ASSERT_EQ(android::Permission::PendingRequests(), asks ? 1u : 0u);
    if (asks) {
        // While the question is open the library must not have been called, or a later refusal
        // would come after the save.
        EXPECT_EQ(Count(LibraryCalls(), "savePhotoToAlbum(\"/p/a.jpg\")"), 0u);
        android::Permission::Answer(
            row.answer == Answer::Granted  ? android::PermissionOutcome::Granted
            : row.answer == Answer::Denied ? android::PermissionOutcome::Denied
                                           : android::PermissionOutcome::DeniedAndDontAskAgain);
    }
    // A row that does not ask saves even when the permission is not held, as at levels 22 and 29.
    // A row that asks saves only on a grant.
    const bool saves = !asks || row.answer == Answer::Granted;
    EXPECT_EQ(Count(LibraryCalls(), "savePhotoToAlbum(\"/p/a.jpg\")"), saves ? 1u : 0u);
    if (saves) {
        EXPECT_FALSE(photo.called);  // the library answers later
    } else {
        // Nothing was flushed or dispatched before this check, so the refusal must reach the
        // listener from within the call to Answer.
        EXPECT_TRUE(photo.called);
        EXPECT_FALSE(photo.isSuccess);
        EXPECT_EQ(photo.msg, DRToolCore::kPermissionDenied);
    }
}

// Builds 4 x 2 x 3 = 24 rows. The levels sit on both sides of the two limits, 22 against 23 and 28
// against 29, so a limit moved by one fails a row. Six rows ask: levels 23 and 28, not held, with
// each of the three answers.
std::vector<AlbumRow> AlbumRows() {
    std::vector<AlbumRow> rows;
    for (int32_t level : {22, 23, 28, 29}) {
        for (bool held : {false, true}) {
            for (Answer answer : {Answer::Granted, Answer::Denied, Answer::DontAskAgain}) {
                rows.push_back({level, held, answer});
            }
        }
    }
    return rows;
}
INSTANTIATE_TEST_SUITE_P(Levels, AlbumSaveTest, ::testing::ValuesIn(AlbumRows()));

// The pending path is a single slot read when an answer comes, not a value kept with each
// question. Two saves therefore raise two questions, and both grants save the second path while
// the first path is never saved.
TEST_F(DeviceToolTest, ASecondSaveWhileAskedReplacesThePathAndARefusedVideoHearsItself) {
    UseLibrary(Held());
    SetApiLevel(28);
    Saved photo;
    Saved video;
    MediaTool::SavePhotoToAlbum("/p/first.jpg", Recorder(photo));
    MediaTool::SavePhotoToAlbum("/p/second.jpg", Recorder(photo));
    ASSERT_EQ(android::Permission::PendingRequests(), 2u);
    // One call answers one pending question. The count is 1 after this grant and 2 after the next.
    android::Permission::Answer(android::PermissionOutcome::Granted);
    EXPECT_EQ(Count(LibraryCalls(), "savePhotoToAlbum(\"/p/second.jpg\")"), 1u);
    EXPECT_EQ(Count(LibraryCalls(), "savePhotoToAlbum(\"/p/first.jpg\")"), 0u);
    android::Permission::Answer(android::PermissionOutcome::Granted);  // the second question
    EXPECT_EQ(Count(LibraryCalls(), "savePhotoToAlbum(\"/p/second.jpg\")"), 2u);

    // A refused video save reaches the video listener, not a photo listener.
    android::Permission::Reset();
    // Clears the photo record so that the last check of this test speaks for the video refusal
    // alone.
    photo = {};
    MediaTool::SaveVideoToAlbum("/v/a.mp4", Recorder(video));
    // The level is still 28, so the video save asks too. A refusal with "don't ask again" is
    // reported with the same text as a plain one.
    android::Permission::Answer(android::PermissionOutcome::DeniedAndDontAskAgain);
    EXPECT_TRUE(video.called);
    EXPECT_FALSE(video.isSuccess);
    EXPECT_EQ(video.msg, DRToolCore::kPermissionDenied);
    EXPECT_FALSE(photo.called);
}

// The outcome is not posted to the main thread: the listener runs on whichever thread delivers the
// answer. Listener code that touches main-thread state has to allow for this.
TEST_F(DeviceToolTest, AnOutcomeOnAnotherThreadReportsThere) {
    SetApiLevel(23);
    Saved photo;
    std::thread::id heard;
    MediaTool::SavePhotoToAlbum(
        "/p/a.jpg",
        DRToolCore::SavePhotoDelegate::Base::FromFunctor(
            [&](bool, const callbacks::Str&) { heard = std::this_thread::get_id(); }, &photo));
    std::thread::id answered;
    std::thread platform([&] {
        answered = std::this_thread::get_id();
        android::Permission::Answer(android::PermissionOutcome::Denied);
    });
    // Joining first orders the writes to both ids before the comparison and keeps the captured
    // locals alive while the thread uses them.
    platform.join();
    EXPECT_EQ(heard, answered);
}

// ---- the receiver ---------------------------------------------------------------------------

TEST_F(DeviceToolTest, ReceiverMessagesReachTheHubParsedOrAreLoggedAndDropped) {
    // Making the bridge also makes the receiver object, which must exist before a message can be
    // delivered to its name.
    DrToolSDK::Instance();
    const std::string receiver = DrToolSDK::ReceiverName();
    std::vector<std::pair<int32_t, float>> modes;
    DrToolEvent::Instance().BrightnessMode.Set(DRToolCore::BrightnessModeDelegate::FromFunctor(
        [&](int32_t mode, float value) {
            modes.push_back({mode, value});
        },
        &modes));
    android::TextMessages::Deliver(receiver, "getBrightnessMode", "1,0.5");
    android::TextMessages::Deliver(receiver, "getBrightnessMode", "5,0.5");
    // An unlisted mode such as 5 becomes the unknown mode and is still delivered. Here the blanks
    // around 0.25 are trimmed and the third field is ignored.
    android::TextMessages::Deliver(receiver, "getBrightnessMode", "0, 0.25 ,x");
    EXPECT_THAT(modes,
                ElementsAre(std::pair(DRToolCore::DrToolType::BRIGHTNESS_MODE_AUTOMATIC, 0.5f),
                            std::pair(DRToolCore::DrToolType::BRIGHTNESS_MODE_UNKNOW, 0.5f),
                            std::pair(DRToolCore::DrToolType::BRIGHTNESS_MODE_MANUAL, 0.25f)));
    // In turn: a mode that is no number, a missing value, an empty value, a value that is not
    // finite, one too large for a float, and a mode one above the 32-bit maximum.
    for (const char* bad : {"x,1", "1", "1,", "1,nan", "1,1e99", "2147483648,1"}) {
        android::TextMessages::Deliver(receiver, "getBrightnessMode", bad);
    }
    EXPECT_EQ(modes.size(), 3u);
    EXPECT_EQ(Errors().size(), 6u);

    // As the host leaves it: the slot empty, one error line and nothing else.
    DrToolEvent::Instance().BrightnessMode.Set({});
    // The earlier call to Errors() has already delivered the queued lines, so after this clear
    // only the message about the empty slot can appear.
    logs.clear();
    android::TextMessages::Deliver(receiver, "getBrightnessMode", "1,0.5");
    EXPECT_THAT(Errors(), ElementsAre(DRToolCore::kBrightnessModeNull));

    Saved photo;
    DrToolEvent::Instance().SavePhotoEvent.Set(Recorder(photo));
    // The flag is read without regard to case. Of "False,a,b" only the first two fields count, so
    // the message is "a".
    android::TextMessages::Deliver(receiver, "savePhotoCallback", "TRUE,ok");
    EXPECT_TRUE(photo.isSuccess);
    EXPECT_EQ(photo.msg, "ok");
    android::TextMessages::Deliver(receiver, "savePhotoCallback", "False,a,b");
    EXPECT_FALSE(photo.isSuccess);
    EXPECT_EQ(photo.msg, "a");
    photo = {};
    // Neither message may reach the listener: "yes" is not a boolean word, and "True" alone lacks
    // the message field.
    android::TextMessages::Deliver(receiver, "savePhotoCallback", "yes,a");
    android::TextMessages::Deliver(receiver, "savePhotoCallback", "True");
    EXPECT_FALSE(photo.called);
}

// ---- making the bridge ------------------------------------------------------------------------

TEST_F(DeviceToolTest, TheFirstUseMakesTheBridgeAndReceiverAndADestroyedReceiverComesBack) {
    // Setting an empty listener must leave the library alone, so neither a Java call nor a bridge
    // exists yet.
    DRNormalTool::WebViewTool::SetMsgCallback({});
    EXPECT_TRUE(android::JavaCallRecord::Calls().empty());
    EXPECT_FALSE(DrToolSDK::mInstance());

    DRNormalTool::WebViewTool::Open("u", false, 1);
    // The exact list fixes the order: both callbacks and the activity are handed over before the
    // first real call is forwarded.
    EXPECT_THAT(LibraryCalls(),
                ElementsAre("getInstance()",
                            "setWebViewMsgCallback(<proxy com.dr.webview.WebViewMsgCallback>)",
                            "setToolsCallback(<proxy com.dr.util.impl.ToolsCallback>)",
                            "setActivity(<android.app.Activity>)", "openWebView(\"u\", false, 1)"));
    engine::SceneObject* receiver = engine::SceneObject::Find(DrToolSDK::ReceiverName());
    ASSERT_NE(receiver, nullptr);
    EXPECT_NE(receiver->GetComponent<DRToolCore::DrToolCallback>(), nullptr);
    EXPECT_EQ(DrToolSDK::ReceiverName(), "DRTool_SceneObject");

    {
        // The address is kept to show that the same bridge survives. Only the receiver is made
        // anew, and with the record cleared, repeated setup calls would show up in the list.
        DRToolCore::ISDK* bridge = &DrToolSDK::Instance();
        engine::Object::DestroyImmediate(receiver);
        android::JavaCallRecord::Clear();
        DRNormalTool::WebViewTool::Open("v", true, -1);
        EXPECT_EQ(&DrToolSDK::Instance(), bridge);
        EXPECT_THAT(LibraryCalls(), ElementsAre("openWebView(\"v\", true, -1)"));
        EXPECT_NE(engine::SceneObject::Find(DrToolSDK::ReceiverName()), nullptr);
    }
}

TEST_F(DeviceToolTest, GuardedFailuresAreLoggedDirectOnesReachTheCaller) {
    auto api = std::make_shared<android::ScriptedJavaObject>(DRToolCore::kUtilApiClass);
    // Making the bridge calls these three methods, so the scripted object has to answer them
    // before the calls under test are reached.
    for (const char* method : {"setWebViewMsgCallback", "setToolsCallback", "setActivity"}) {
        api->Method(method, [](const android::JavaArgs&) { return android::JavaValue(); });
    }
    api->Method("setBrightness", [](const android::JavaArgs&) -> android::JavaValue {
        throw android::JavaException("java.lang.SecurityException", "no settings");
    });
    // Captured by reference, so changing it steers later answers: "0.7" gives "1,0.7", an empty
    // text gives "1" without a comma, and "throw" raises the exception.
    std::string brightness = "0.7";
    api->Method("getBrightnessMode", [&](const android::JavaArgs&) -> android::JavaValue {
        if (brightness == "throw") {
            throw android::JavaException("java.lang.IllegalStateException", "gone");
        }
        return "1" + (brightness.empty() ? std::string() : "," + brightness);
    });
    auto library = std::make_shared<android::ScriptedJavaClass>();
    library->Method("getInstance", [&](const android::JavaArgs&) {
        return android::JavaValue(std::static_pointer_cast<android::JavaObject>(api));
    });
    // The fixture has registered the simulated library but no bridge exists yet, so the first
    // facade call below takes its object from the scripted class.
    DeviceToolLibrary::Unregister();
    android::JavaClass::Register(DRToolCore::kUtilApiClass, library);

    // The setter is guarded: the Java exception becomes one error line, class and message, and the
    // caller sees nothing.
    BrightnessTool::SetBrightnessValue(0.5f);
    EXPECT_THAT(Errors(), ElementsAre("java.lang.SecurityException: no settings"));
    EXPECT_EQ(BrightnessTool::GetBrightnessInfo(), "1,0.7");
    EXPECT_EQ(BrightnessTool::GetBrightnessMode(), 1);
    EXPECT_FLOAT_EQ(BrightnessTool::GetBrightnessValue(), 0.7f);
    brightness = "";
    EXPECT_EQ(BrightnessTool::GetBrightnessMode(), 1);
    // The answer is now "1", a single field. The mode reads the first field and still works, while
    // the value reads the second and fails on its index.
    EXPECT_THROW(BrightnessTool::GetBrightnessValue(), engine::IndexOutOfRangeError);
    brightness = "throw";
    try {
        BrightnessTool::GetBrightnessInfo();
        FAIL() << "no failure";
    } catch (const android::JavaException& error) {
        EXPECT_EQ(error.javaClass(), "java.lang.IllegalStateException");
        EXPECT_NE(error.stackTrace().find("com.dr.util.impl.UtilApi.getBrightnessMode"),
                  std::string::npos);
    }
}

// The registered class has no getInstance method, so making the bridge throws to the caller and
// mInstance() stays empty.
TEST_F(DeviceToolTest, AFailingGetInstanceMakesNoBridge) {
    auto library = std::make_shared<android::ScriptedJavaClass>();
    DeviceToolLibrary::Unregister();
    android::JavaClass::Register(DRToolCore::kUtilApiClass, library);
    EXPECT_THROW(DrToolSDK::Instance(), android::JavaException);
    EXPECT_FALSE(DrToolSDK::mInstance());
}

}  // namespace
}  // namespace devicetools_test
