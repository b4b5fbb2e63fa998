// The camera preview on the simulated cameras: start without cameras, failing starts, the
// device switch, the orientation applied to the raw image's material, and captures.
#include <memory>
#include <stdexcept>

#include "host/sdk/capture/CaptureTexts.h"
#include "host/sdk/capture/WebCam.h"
#include "platform/camera/CameraSimulator.h"
#include "platform/core/SceneObject.h"
#include "platform/device/DeviceProfile.h"
#include "platform/ui/Image.h"
#include "tests/capture/CaptureFixture.h"

namespace {

using namespace capture_testing;
using engine::CameraSimulator;
using Calls = std::vector<std::string>;

// Runs the camera preview component against the simulated cameras and compares three records: the
// simulator's call log, the script log, and the texture, scale and offset on the material. A test
// sets its cameras or failures first, then calls MakeCam and steps one frame, because the preview
// opens its camera in that frame. The take callback and the save action append to the same list,
// so their relative order can be checked.
class WebCamTest : public CaptureTest {
protected:
    // An object with a raw image and the preview; the preview starts in the next frame.
    WebCam* MakeCam() {
        object = engine::SceneObject::Create("Preview");
        // The raw image has to be present when the preview starts; without one the start counts as
        // failed.
        image = object->AddComponent<engine::RawImage>();
        // The test keeps this same material, so whatever the preview writes to it can be read back
        // directly.
        image->set_material(material);
        WebCam* cam = object->AddComponent<WebCam>();
        cam->takeCallback = engine::Callback<void(bool)>::FromFunctor(
            [this](bool ok) { takes.push_back(ok ? "take(true)" : "take(false)"); });
        return cam;
    }
    WebCam::SaveAction Saver() {
        return engine::Callback<void(std::shared_ptr<std::vector<uint8_t>>)>::FromFunctor(
            [this](std::shared_ptr<std::vector<uint8_t>> bytes) {
                // Copies the bytes, so the picture can be examined after the capture has let go of
                // them. The action needs a non-null pointer.
                takes.push_back("save");
                shots.push_back(*bytes);
            });
    }
    static void TwoCameras() {
        // The order matters: Back has index 0 and is the one a start opens, Front is reached by
        // the first switch.
        CameraSimulator::SetCameras({{"Back", false, 0, ""}, {"Front", true, 0, ""}});
    }

    std::shared_ptr<engine::Material> material =
        std::make_shared<engine::Material>("UI/Default", nullptr, nlohmann::json::object());
    std::shared_ptr<engine::SceneObject> object;
    engine::RawImage* image = nullptr;
    Calls takes;
    std::vector<std::vector<uint8_t>> shots;
};

TEST_F(WebCamTest, WithoutCamerasItWarnsAndACaptureFailsAtOnce) {
    WebCam* cam = MakeCam();
    StepFrame();
    EXPECT_EQ(scriptLog, Calls{std::string("warning ") + capture_texts::kNoCamera});
    EXPECT_EQ(cam->_deviceNum, 0);
    EXPECT_EQ(cam->_webCamTexture, nullptr);
    cam->Take(Saver());
    EXPECT_EQ(takes, Calls{"take(false)"});  // before the frame ends
    // A successful capture reports at the end of the frame, so one more frame shows that the
    // refused one does not report a second time.
    StepFrame();
    EXPECT_EQ(takes, Calls{"take(false)"});
    cam->SwitchCam();
    EXPECT_TRUE(CameraSimulator::calls().empty());
}

TEST_F(WebCamTest, StartsTheFirstCameraAtTheScreensSizeOnTheRawImagesMaterial) {
    TwoCameras();
    WebCam* cam = MakeCam();
    StepFrame();
    EXPECT_TRUE(scriptLog.empty());
    // The size in the log is the one requested on opening; the checks below compare the texture's
    // own size with the fixture's screen constants.
    EXPECT_EQ(CameraSimulator::calls(), (Calls{"open Back 37x23", "play Back"}));
    ASSERT_NE(cam->_webCamTexture, nullptr);
    EXPECT_EQ(cam->_deviceNum, 2);
    EXPECT_EQ(cam->_webCamTexture->width(), kWidth);
    EXPECT_EQ(cam->_webCamTexture->height(), kHeight);
    EXPECT_EQ(material->mainTexture(), cam->_webCamTexture.get());
    // Compares addresses: the preview works on the raw image's material itself, not on a copy.
    EXPECT_EQ(cam->_material.get(), material.get());
}

TEST_F(WebCamTest, StartFailuresWarnAndLeaveNoTexture) {
    for (bool atPlay : {false, true}) {
        SCOPED_TRACE(atPlay ? "at play" : "at start");
        // The fixture lives through both passes, so each pass clears what the last one left. With
        // the old script log kept, the second pass would find two warnings where exactly one is
        // expected.
        engine::Runtime::Reset();
        CameraSimulator::Reset();
        scriptLog.clear();
        TwoCameras();
        if (atPlay) {
            // This failure is tied to a named device and comes at play, the other hits whichever
            // start is next. Both must end in the same warning, without the simulator's own
            // message.
            CameraSimulator::FailAtPlay("Back", "camera busy");
        } else {
            CameraSimulator::FailNextStart("no permission");
        }
        WebCam* cam = MakeCam();
        StepFrame();
        EXPECT_EQ(scriptLog, Calls{std::string("warning ") + capture_texts::kCameraStartFailed});
        EXPECT_EQ(cam->_webCamTexture, nullptr);
        EXPECT_EQ(material->mainTexture(), nullptr);
        // Drops the calls made by the failed start, so an empty log afterwards proves that
        // SwitchCam touched no device.
        CameraSimulator::ClearCalls();
        cam->SwitchCam();
        EXPECT_TRUE(CameraSimulator::calls().empty());
        takes.clear();
        cam->Take(Saver());
        EXPECT_EQ(takes, Calls{"take(false)"});
    }
}

TEST_F(WebCamTest, AMissingRawImageIsAStartFailureAndGivesTheCameraBack) {
    TwoCameras();
    object = engine::SceneObject::Create("Bare");
    WebCam* cam = object->AddComponent<WebCam>();
    StepFrame();
    EXPECT_EQ(scriptLog, Calls{std::string("warning ") + capture_texts::kCameraStartFailed});
    EXPECT_EQ(cam->_webCamTexture, nullptr);
    // The camera is already playing when the missing image is noticed, hence the closing stop;
    // without it the device would stay in use with no texture to reach it by.
    EXPECT_EQ(CameraSimulator::calls(), (Calls{"open Back 37x23", "play Back", "stop Back"}));
}

TEST_F(WebCamTest, SwitchCamWalksTheDevicesAndWraps) {
    TwoCameras();
    WebCam* cam = MakeCam();
    StepFrame();
    CameraSimulator::ClearCalls();
    cam->SwitchCam();
    EXPECT_EQ(cam->_deviceIndex, 1);
    cam->SwitchCam();
    EXPECT_EQ(cam->_deviceIndex, 0);
    // Two devices give the indices 0, 1, 0. The running camera is stopped before the next is
    // named, and the log says device rather than open, so nothing is opened a second time.
    EXPECT_EQ(CameraSimulator::calls(), (Calls{"stop Back", "device Front", "play Front",
                                               "stop Front", "device Back", "play Back"}));
    EXPECT_TRUE(cam->_webCamTexture->isPlaying());
}

TEST_F(WebCamTest, TheRotationAngleSetsScaleAndOffsetEveryFrame) {
    TwoCameras();
    WebCam* cam = MakeCam();
    StepFrame();
    struct Case {
        int angle;
        engine::Vector2 scale;
        engine::Vector2 offset;
    };
    // Only 180 degrees turns the image: a coordinate of 0.25 becomes 0.25 * -1 + 1 = 0.75, so the
    // offset of 1 keeps it between 0 and 1. The angles after each 180 check that the turn is
    // undone again.
    for (const Case& c :
         {Case{0, {1, 1}, {0, 0}}, Case{90, {1, 1}, {0, 0}}, Case{180, {-1, -1}, {1, 1}},
          Case{270, {1, 1}, {0, 0}}, Case{180, {-1, -1}, {1, 1}}, Case{0, {1, 1}, {0, 0}}}) {
        SCOPED_TRACE(c.angle);
        CameraSimulator::SetRotation("Back", c.angle);
        StepFrame();
        EXPECT_EQ(material->mainTextureScale(), c.scale);
        EXPECT_EQ(material->mainTextureOffset(), c.offset);
        EXPECT_EQ(cam->_texScale, c.scale);
        EXPECT_EQ(cam->_texOffset, c.offset);
    }
}

TEST_F(WebCamTest, CaptureHandsTheScreenToTheActionThenReportsTrueEvenWhenItFails) {
    TwoCameras();
    WebCam* cam = MakeCam();
    StepFrame();
    cam->Take(Saver());
    // The request alone delivers nothing; both entries appear once the frame has ended, the save
    // first.
    EXPECT_TRUE(takes.empty());
    StepFrame();
    EXPECT_EQ(takes, (Calls{"save", "take(true)"}));
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_TRUE(ShowsPattern(shots[0], kWidth, kHeight));

    takes.clear();
    TakeLog();
    cam->Take(engine::Callback<void(std::shared_ptr<std::vector<uint8_t>>)>::FromFunctor(
        [](std::shared_ptr<std::vector<uint8_t>>) { throw std::runtime_error("disk full"); }));
    // Two requests wait in one frame, one with a throwing action and one with none. Each logs the
    // save error and still reports true, so true means the picture was taken, not that it was
    // stored.
    cam->Take(nullptr);
    StepFrame();
    EXPECT_EQ(takes, (Calls{"take(true)", "take(true)"}));
    const std::string error = std::string("[error] ") + capture_texts::kSaveFailed;
    EXPECT_EQ(TakeLog(), (Calls{error, error}));

    // Ended with the component before the frame's end: no callback.
    takes.clear();
    cam->Take(Saver());
    object->SetActive(false);
    StepFrame();
    EXPECT_TRUE(takes.empty());
}

TEST_F(WebCamTest, TheDeviceFilesCamerasAreTheListUntilATestSetsOne) {
    // The current profile outlives this test, so it is kept here and put back once the cameras
    // have been checked.
    const engine::DeviceProfile saved = engine::DeviceProfile::current();
    engine::DeviceProfile::SetCurrent(engine::DeviceProfile::FromJson(
        R"({"cameras": [{"name": "Wide", "rotation": 180}, {"name": "Selfie", "frontFacing": true}]})"));
    engine::Screen::Configure(kWidth, kHeight, engine::ScreenOrientation::LandscapeLeft, 160.0f);
    CameraSimulator::Reset();
    const std::vector<engine::WebCamDevice> devices = engine::WebCamTexture::devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].name, "Wide");
    EXPECT_FALSE(devices[0].isFrontFacing);
    EXPECT_TRUE(devices[1].isFrontFacing);
    WebCam* cam = MakeCam();
    StepFrame();
    EXPECT_EQ(material->mainTextureScale(), engine::Vector2(-1, -1));
    cam->SwitchCam();
    StepFrame();
    // Selfie gives no rotation, so it counts as 0 and the turn set for Wide must disappear after
    // the switch.
    EXPECT_EQ(material->mainTextureScale(), engine::Vector2(1, 1));
    EXPECT_EQ(CameraSimulator::calls().back(), "play Selfie");
    engine::DeviceProfile::SetCurrent(saved);

    // Refused in turn: a camera list that is no array, a missing name, a rotation of 360, a number
    // in place of a boolean, an unknown key, and an entry that is no object.
    for (const char* bad : {R"({"cameras": {}})", R"({"cameras": [{"rotation": 90}]})",
                            R"({"cameras": [{"name": "A", "rotation": 360}]})",
                            R"({"cameras": [{"name": "A", "frontFacing": 1}]})",
                            R"({"cameras": [{"name": "A", "zoom": 2}]})", R"({"cameras": [7]})"}) {
        EXPECT_THROW(engine::DeviceProfile::FromJson(bad), engine::DeviceFileError) << bad;
    }
    // The default phone has a back and a front camera.
    EXPECT_EQ(engine::DeviceProfile().cameras.size(), 2u);
}

}  // namespace
