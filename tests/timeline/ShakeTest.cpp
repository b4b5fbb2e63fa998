// The timeline camera shake: the channels' legs, the shake data, the extension's steps in frame
// and timeline mode, the clip's fades and its director check, and a shake clip read from the
// timeline file of docs/timeline.md shaking its bound virtual camera.
#include <cmath>
#include <fstream>
#include <sstream>

#include "PresentFixture.h"
#include "host/present/timelinetools/CameraCustomShake.h"
#include "host/present/timelinetools/DoShake.h"
#include "host/present/timelinetools/TimelineShakeData.h"
#include "host/present/timelinetools/TimelineToolTexts.h"
#include "host/present/timelinetools/TimelineToolTypes.h"
#include "platform/core/Random.h"
#include "platform/middleware/timeline/TimelineReader.h"

namespace present_test {
namespace {

namespace tools = Tamber::Gameplay::Tools;
namespace tl = middleware::timeline;
namespace vc = middleware::vcam;
using Shake = tools::CameraCustomShake::ValueShake;

// Tests the camera shake from a single channel up to a played timeline. Authored clip values are
// divided by ten into shake data, Set copies those into the channels of an extension on the
// virtual camera, and the camera brain's pipeline then adds the channels' values to the camera.
// The first cases drive a channel alone with hand-picked steps; the later ones play a clip and
// compare the final camera with its pose at rest. Settings may be written again on each frame,
// while a channel's running position must survive that.
Shake Channel(float strength, float freq, float fade = 1.0f) {
    Shake channel;
    channel.SetStrength(strength, freq, fade, false);
    return channel;
}

TEST(ValueShakeTest, WithoutRandomALegEndsAtTheOtherExtremeScaledByIntensity) {
    // The sign of the strength is dropped: -0.5 gives the same limits as 0.5. A frequency of 2
    // means legs of 1 / 2 s, and the first leg runs from the maximum down.
    Shake channel = Channel(-0.5f, 2.0f, 0.5f);  // legs of 0.5 s between +0.5 and -0.5
    EXPECT_EQ(channel.max, 0.5f);
    EXPECT_EQ(channel.min, -0.5f);
    EXPECT_TRUE(channel.isActive());
    const float steps[] = {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f};
    const float shown[] = {0.0f, -0.25f, 0.0f, 0.25f, 0.0f, -0.25f};  // unscaled 0, -.5, 0, .5
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(channel.GetValue(steps[i]), shown[i]) << "step " << i;
    }
    EXPECT_EQ(channel.lastValue, -0.5f);
    EXPECT_EQ(channel.GetValue(0.0f), -0.5f) << "a step of 0 gives lastValue unscaled";
    // Neither a zero nor a negative step moves the channel, so calling again without elapsed time
    // is harmless.
    EXPECT_EQ(channel.GetValue(-1.0f), -0.5f);
}

// The number of finished legs n is the step times the frequency, rounded down. For 1.6 s at 2 legs
// a second, n is 3 and 0.1 s remains. Three flips equal one, so the channel now rises from -0.5,
// and 0.1 / 0.5 = 0.2 of the way gives -0.5 + 0.2 * 1 = -0.3.
TEST(ValueShakeTest, ALongStepFlipsOnlyOnAnOddLegCountAndRestartsAtTheRemainder) {
    const struct {
        float step;
        bool side;        // moveSign after the step
        float lastSetTime;
        float value;      // unscaled
    } cases[] = {
        {0.75f, true, 0.25f, 0.0f},   // n = 1: flip; from -0.5 to +0.5, half way
        {1.25f, false, 0.25f, 0.0f},  // n = 2: no flip; from +0.5 to -0.5, half way
        {1.6f, true, 0.1f, -0.3f},    // n = 3: flip; a fifth of the way from -0.5
    };
    for (const auto& item : cases) {
        // A new channel for each row, because GetValue changes the direction and the time within
        // the leg that the next row would start from.
        Shake channel = Channel(0.5f, 2.0f);
        channel.GetValue(item.step);
        EXPECT_EQ(channel.moveSign, item.side) << item.step;
        EXPECT_NEAR(channel.lastSetTime, item.lastSetTime, 1e-5f) << item.step;
        EXPECT_NEAR(channel.lastValue, item.value, 1e-5f) << item.step;
        EXPECT_EQ(channel.nextValue, item.side ? 0.5f : -0.5f) << item.step;
    }
}

TEST(ValueShakeTest, InactiveChannelsGiveZeroAndRandomDrawsStayWithinTheLimits) {
    // Strength 0 has no range, and frequency 0 has no finite leg length. Either one makes the
    // channel inactive, so GetValue returns 0 without working out a leg.
    for (Shake channel : {Channel(0.0f, 2.0f), Channel(1.0f, 0.0f)}) {
        EXPECT_FALSE(channel.isActive());
        EXPECT_EQ(channel.GetValue(0.3f), 0.0f);
    }
    // A fixed seed makes the draws repeatable, so a failure can be reproduced.
    engine::Random::InitState(7);
    Shake channel;
    channel.SetStrength(2.0f, 10.0f, 1.0f, true);
    for (int i = 0; i < 50; ++i) {
        // Each expectation calls GetMinMaxValue anew, so the loop checks 200 calls. The argument
        // picks the side: true stays between 0 and the maximum, false between the minimum and 0.
        EXPECT_LE(channel.GetMinMaxValue(true), 2.0f);
        EXPECT_GE(channel.GetMinMaxValue(true), 0.0f);
        EXPECT_GE(channel.GetMinMaxValue(false), -2.0f);
        EXPECT_LE(channel.GetMinMaxValue(false), 0.0f);
    }
    channel.Clear();
    EXPECT_FALSE(channel.isActive());
    EXPECT_EQ(channel.intensity, 0.0f);
}

TEST(ShakeDataTest, AuthoredValuesAreScaledAndOnlyTheRotationAndFovFlagsCopied) {
    tools::DoShakeAsset asset;
    asset.strength = 5.0f;
    asset.vibrato = 20;
    asset.pitchStrength = 30.0f;
    asset.pitchVibrato = 15.0f;
    asset.pitchRandom = true;
    asset.fovRandom = true;
    const tools::TimelineShakeData data = tools::TimelineShakeData::CopyFrom(asset);
    EXPECT_FLOAT_EQ(data.strength, 0.5f);
    EXPECT_FLOAT_EQ(data.vibrato, 2.0f);
    EXPECT_FLOAT_EQ(data.pitchStrength, 3.0f);
    EXPECT_FLOAT_EQ(data.pitchVibrato, 1.5f);
    EXPECT_TRUE(data.pitchRandom);
    EXPECT_FALSE(data.yawRandom);
    EXPECT_TRUE(data.fovRandom);
    EXPECT_FALSE(data.random);
    // CopyFrom leaves the fade at 0, and the fade becomes the channels' intensity. Data used
    // without setting a fade would therefore show no shake at all.
    EXPECT_EQ(data.fadeValue, 0.0f);

    tools::CameraCustomShake shake;
    tools::TimelineShakeData faded = data;
    faded.fadeValue = 0.4f;
    // Stands for a channel in the middle of a leg. The intensity changes from frame to frame while
    // a clip fades, so a Set that reset this time would start the leg again on each update.
    shake.xShake.lastSetTime = 0.1f;
    shake.Set(faded);
    for (const Shake* channel : {&shake.xShake, &shake.yShake, &shake.zShake}) {
        EXPECT_TRUE(channel->random) << "Set draws the position channels at random";
        EXPECT_FLOAT_EQ(channel->max, 0.5f);
        EXPECT_FLOAT_EQ(channel->freq, 2.0f);
        EXPECT_FLOAT_EQ(channel->intensity, 0.4f);
    }
    EXPECT_TRUE(shake.pitchShake.random);
    EXPECT_FALSE(shake.yawShake.random);
    EXPECT_EQ(shake.xShake.lastSetTime, 0.1f) << "the running state stays";
}

// Sets up a camera with a brain and one virtual camera at (1, 2, 3). The blend time of 0 lets the
// virtual camera take over at once, so the brain's position minus (1, 2, 3) is the shake itself.
class ShakeTest : public PresentTest {
protected:
    void SetUp() override {
        PresentTest::SetUp();
        tools::RegisterTimelineToolTypes();
        engine::Random::InitState(11);
        auto main = engine::SceneObject::Create("Main");
        camera = main->AddComponent<engine::Camera>();
        brain = main->AddComponent<vc::CameraBrain>();
        brain->defaultBlendTime = 0.0f;
        auto object = engine::SceneObject::Create("Vcam");
        object->transform()->set_position({1, 2, 3});
        vcam = object->AddComponent<vc::VirtualCamera>();
        owner = engine::SceneObject::Create("Timeline");
        director = owner->AddComponent<engine::PlayableDirector>();
        director->playOnAwake = false;
        // Keeps the two scene objects after SetUp's local pointers end, since the other members
        // are raw pointers to their components.
        objects = {main, object};
    }
    // A timeline of one shake clip bound to the virtual camera's transform.
    tools::DoShakeAsset& Clip(double duration, double start = 0.0) {
        auto asset = std::make_shared<tl::TimelineAsset>("shake");
        auto* track = asset->AddTrack<tools::DoShakeTrack>("shake");
        auto clip = std::make_shared<tools::DoShakeClip>();
        track->AddClip({"", start, duration, 0.0, clip});
        director->set_playableAsset(asset);
        director->SetGenericBinding(track, engine::HandleOf(vcam->transform()));
        timeline = asset;
        // The reference points into the clip that the timeline owns, so a test can fill in the
        // fields after this call and before Play. Another call to Clip replaces the timeline, and
        // the old reference should not be used after that.
        return clip->doShakeAsset;
    }
    tools::CameraCustomShake* Extension() const {
        // Null until a frame of the clip has run on the bound camera, because the clip adds the
        // extension itself.
        return vcam->sceneObject()->GetComponent<tools::CameraCustomShake>();
    }

    std::vector<std::shared_ptr<engine::SceneObject>> objects;
    std::shared_ptr<engine::SceneObject> owner;
    std::shared_ptr<tl::TimelineAsset> timeline;
    engine::Camera* camera = nullptr;
    vc::CameraBrain* brain = nullptr;
    vc::VirtualCamera* vcam = nullptr;
    engine::PlayableDirector* director = nullptr;
};

TEST_F(ShakeTest, FourStagesAddTheShakeFourTimesAFrameInFrameMode) {
    tools::DoShakeAsset& shake = Clip(10.0);
    shake.fovStrength = 20.0f;  // +-2 degrees
    shake.fovVibarto = 10.0f;   // one leg a second
    director->Play();
    Frames(1);  // the clip sets the channels; the brain runs the pipeline
    tools::CameraCustomShake* extension = Extension();
    ASSERT_NE(extension, nullptr) << "added on the first frame";
    // A copy of the channel with its running state. The test steps this copy by hand and expects
    // the real channel to go through the same values.
    Shake expected = extension->fovShake;
    const float fovBefore = camera->fieldOfView();
    Frames(1);
    float sum = 0.0f;
    // Each stage advances the channel by the full 0.25 s, so one frame covers a whole leg of 1 s.
    // A leg rising from -2 would show -1, 0, 1 and 2, which add 2 degrees and give a field of view
    // of 62.
    for (int stage = 0; stage < 4; ++stage) {
        expected.SetStrength(2.0f, 1.0f, 1.0f, false);
        sum += expected.GetValue(0.25f);
    }
    // The sum is added to the plain 60 and not to fovBefore: the shake of one frame is not carried
    // into the next.
    EXPECT_NEAR(camera->fieldOfView(), 60.0f + sum, 1e-4f);
    EXPECT_NE(camera->fieldOfView(), fovBefore);
    EXPECT_EQ(extension->fovShake.lastValue, expected.lastValue);
}

TEST_F(ShakeTest, FadesGiveFullStrengthAtZeroAndTheSmallerFactorWhereTheyOverlap) {
    const struct {
        float fadeIn, fadeOut;
        double duration;
        std::vector<float> intensities;  // per frame at t = 0, 0.25, 0.5, 0.75
    } cases[] = {
        {0.0f, 0.0f, 1.0, {1.0f, 1.0f, 1.0f, 1.0f}},
        {0.8f, 0.8f, 1.0, {0.0f, 0.3125f, 0.625f, 0.3125f}},
        {0.5f, 0.0f, 1.0, {0.0f, 0.5f, 1.0f, 1.0f}},
    };
    for (const auto& item : cases) {
        tools::DoShakeAsset& shake = Clip(item.duration);
        shake.strength = 5.0f;
        shake.vibrato = 20;
        shake.fadeInTime = item.fadeIn;
        shake.fadeOutTime = item.fadeOut;
        director->Play();
        for (float intensity : item.intensities) {
            Frames(1);
            ASSERT_NE(Extension(), nullptr);
            EXPECT_FLOAT_EQ(Extension()->xShake.intensity, intensity) << item.fadeIn;
        }
        // Ends this row's playback before the next row gives the same director another timeline.
        director->Stop();
    }
}

TEST_F(ShakeTest, TheFrameAfterTheClipEndsShowsNoShake) {
    tools::DoShakeAsset& shake = Clip(0.5);
    shake.strength = 5.0f;
    shake.vibrato = 20;
    shake.rollStrength = 50.0f;
    shake.rollVibarto = 40.0f;
    director->Play();
    Frames(3);  // t = 0, 0.25, then 0.5 ends the clip
    // Compared exactly, without a tolerance, because inactive channels add exactly 0. The frame
    // that ends the clip also draws the camera, so this holds only if the director clears the
    // channels before the brain reads them.
    EXPECT_EQ(brain->transform()->position(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(brain->transform()->rotation(), engine::Quaternion::identity);
    EXPECT_FALSE(Extension()->xShake.isActive());
    Frames(1);
    EXPECT_EQ(brain->transform()->position(), engine::Vector3(1, 2, 3));
}

TEST_F(ShakeTest, PositionShakeStaysWithinTheStrengthOfEachStage) {
    tools::DoShakeAsset& shake = Clip(10.0);
    shake.strength = 5.0f;
    shake.vibrato = 20;
    director->Play();
    bool moved = false;
    for (int frame = 0; frame < 8; ++frame) {
        Frames(1);
        const engine::Vector3 offset = brain->transform()->position() - engine::Vector3(1, 2, 3);
        for (float axis : {offset.x, offset.y, offset.z}) {
            // A scaled strength of 0.5 can be added once in each of the four stages, so an axis
            // may reach 2 in one frame. The small extra term covers rounding.
            EXPECT_LE(std::fabs(axis), 4 * 0.5f + 1e-5f);
            moved = moved || axis != 0.0f;
        }
    }
    // Without this the case would also pass with no shake at all.
    EXPECT_TRUE(moved);
}

TEST_F(ShakeTest, TimelineModeStepsOnceAfterEachBeginTime) {
    auto* extension = vcam->sceneObject()->AddComponent<tools::CameraCustomShake>();
    // In timeline mode the step is the difference between the new time and the last one. The last
    // time starts at -1, so the first step is 2 - (-1) = 3.
    extension->BeginTime(2.0f);
    EXPECT_EQ(extension->GetDeltaTime(), 3.0f) << "from the initial -1";
    vc::CameraState state;
    // One stage uses up the step, so later stages before the next BeginTime get 0. The 0.1 passed
    // in is not what GetDeltaTime reports in this mode.
    extension->PostPipelineStageCallback(*vcam, vc::Stage::Body, state, 0.1f);
    EXPECT_EQ(extension->GetDeltaTime(), 0.0f);
    extension->BeginTime(2.5f);
    EXPECT_EQ(extension->GetDeltaTime(), 0.5f);
    // Clear also leaves timeline mode, after which the step comes from the frame loop again, here
    // 0.2.
    extension->Clear();
    EXPECT_FALSE(extension->isTimelineModel);
    engine::FrameLoop::Step(0.2f);
    EXPECT_FLOAT_EQ(extension->GetDeltaTime(), 0.2f);
}

TEST_F(ShakeTest, WithoutADirectorTheErrorIsLoggedEveryFrameAndNothingIsAdded) {
    // Stands alone, outside a timeline, so it was never given a director. Strength and vibrato are
    // set so that missing values can't be why the channels stay inactive.
    tools::DoShakeAsset shake;
    shake.strength = 5.0f;
    shake.vibrato = 20;
    tl::FrameInfo info;
    info.bound = vcam->transform();
    info.duration = 1.0;
    shake.ProcessFrame(info);
    shake.ProcessFrame(info);
    EXPECT_EQ(Texts(engine::LogType::Error),
              (Lines{tools::texts::kShakeDirectorMissing, tools::texts::kShakeDirectorMissing}));
    // The extension component is there even in the error case; what is missing is the shake, as
    // its channels were never set.
    ASSERT_NE(Extension(), nullptr);
    EXPECT_FALSE(Extension()->xShake.isActive());

    tools::DoShakeAsset unbound;  // a track bound to a non-transform: no shake, no log
    // Gives this clip a director so that the check for one passes, which leaves the wrong kind of
    // bound object as the one reason to do nothing.
    unbound.set_mPd(director);
    info.bound = owner.get();
    recorder.messages.clear();
    unbound.ProcessFrame(info);
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_FALSE(unbound.cameraShake);
}

// Returns the text between a named opening fence and the next closing one. The name and the line
// break are part of the search text, so "timeline" can't match a longer name that starts the same
// way. A missing file gives an empty page and so an empty result, just like a missing block; the
// caller has to check for that.
std::string DocsBlock(const std::string& name) {
    std::ifstream file(std::string(GAMEHOST_SOURCE_DIR) + "/docs/timeline.md");
    std::stringstream text;
    text << file.rdbuf();
    const std::string page = text.str();
    const std::string open = "```json example=" + name + "\n";
    const size_t start = page.find(open);
    if (start == std::string::npos) {
        return {};
    }
    // The search starts behind the opening fence, which contains the same three characters. If no
    // closing fence follows, the length is far too large and substr cuts it at the end of the
    // page.
    const size_t end = page.find("```", start + open.size());
    return page.substr(start + open.size(), end - start - open.size());
}

TEST_F(ShakeTest, AShakeClipReadFromTheDocsTimelineShakesItsBoundCamera) {
    // The example in the documentation is the input, so a change there that the reader can't load,
    // or that no longer shakes the camera, fails here.
    const std::string text = DocsBlock("timeline");
    ASSERT_FALSE(text.empty());
    auto asset = tl::TimelineReader::Read(text);
    ASSERT_EQ(asset->tracks().size(), 1u);
    const tl::TrackAsset* track = asset->tracks()[0].get();
    EXPECT_STREQ(track->typeName(), "DoShakeTrack");
    director->set_playableAsset(asset);
    director->SetGenericBinding(track, engine::HandleOf(vcam->transform()));
    director->Play();
    Frames(3);
    EXPECT_NE(brain->transform()->position(), engine::Vector3(1, 2, 3));
    // Eleven frames in all bring the timeline to 2.5 s, so the documented clip has to end by then.
    Frames(8);  // past the clip's end
    EXPECT_EQ(brain->transform()->position(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(director->state(), engine::PlayState::Paused);
}

}  // namespace
}  // namespace present_test
