// The timeline clip tools: the visible-layer override and its restore, the relative pose, the
// temporary volume, and the time-scale clip.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "PresentFixture.h"
#include "host/present/timelinetools/BaseVolumeBehaviour.h"
#include "host/present/timelinetools/CameraEnhanceHelp.h"
#include "host/present/timelinetools/RelativeTransformationReceiver.h"
#include "host/present/timelinetools/TimelineToolTexts.h"
#include "host/present/timelinetools/TimelineToolTypes.h"
#include "host/present/timelinetools/Timescale.h"
#include "platform/render/Material.h"
#include "host/present/timelinetools/VisiableLayer.h"
#include "platform/middleware/timeline/TimelineReader.h"

namespace present_test {
namespace {

namespace tools = Tamber::Gameplay::Tools;
namespace tl = middleware::timeline;
using engine::Quaternion;
using engine::Vector3;

// Runs the timeline clip tools against a fresh engine, partly through a director and partly by
// calling a behaviour's methods by hand. In the director cases a JSON text becomes a timeline
// asset, Play starts it, and Frames moves it on in steps of 0.25 s while the test reads the
// camera, time scale or scene that the clips change. The first frame after Play evaluates the
// timeline at 0, so frame n stands at (n - 1) * 0.25 s. SetUp must register the tool types before
// a reader sees their names, and it turns playOnAwake off so that Play decides when time 0 is.
class ClipToolsTest : public PresentTest {
protected:
    void SetUp() override {
        PresentTest::SetUp();
        tools::RegisterTimelineToolTypes();
        owner = engine::SceneObject::Create("Timeline");
        director = owner->AddComponent<engine::PlayableDirector>();
        director->playOnAwake = false;
    }
    std::shared_ptr<engine::SceneObject> owner;
    engine::PlayableDirector* director = nullptr;
};

TEST_F(ClipToolsTest, VisibleLayerClipsOverrideTheMaskWhilePlayingAndRestoreTheirFirstFrames) {
    EXPECT_EQ(tools::VisiableLayerAsset().Layer, 0x7F490);
    // Layer 18 is bit 0x40000. The clip ORs that bit into its Layer value, so a Layer of 16 gives
    // 0x40010, while the default mask is unchanged by it.
    EXPECT_NE(tools::VisiableLayerAsset::kDefaultLayer & 0x40000, 0) << "holds layer 18 already";
    auto cameraObject = engine::SceneObject::Create("Cam");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->set_cullingMask(0x3);
    auto asset = tl::TimelineReader::Read(R"({"tracks": [{"type": "VisiableLayerTrack", "clips": [
        {"type": "VisiableLayerClip", "start": 0, "duration": 0.5, "fields": {"Layer": 0}},
        {"type": "VisiableLayerClip", "start": 0.75, "duration": 0.5, "fields": {"Layer": 16}}]}]})");
    // The reader returns tracks by their base type. The cast relies on the "type" string in the
    // JSON above, and the test needs the concrete type for GetOwnerObj.
    auto* track = static_cast<tools::VisiableLayerTrack*>(asset->tracks()[0].get());
    director->set_playableAsset(asset);
    // The binding is stored under the track itself, so it has to use the track of the asset being
    // played and be set before Play.
    director->SetGenericBinding(track, engine::HandleOf(camera));
    director->Play();
    EXPECT_EQ(track->GetOwnerObj(), owner.get());
    Frames(1);
    EXPECT_EQ(camera->cullingMask(), 0x40000) << "Layer 0 shows only layer 18";
    Frames(1);
    camera->set_cullingMask(0x7);  // changed while the first clip plays: not what it restores
    Frames(1);                     // t = 0.5: the first clip ends
    EXPECT_EQ(camera->cullingMask(), 0x3);
    // Set in the gap between the clips, from 0.5 to 0.75. The second clip has to save this value
    // and not reuse the 0x3 that the first one saved.
    camera->set_cullingMask(0x5);
    Frames(1);  // t = 0.75: the second clip saves 0x5
    EXPECT_EQ(camera->cullingMask(), 0x40010);
    Frames(2);  // t = 1.25: the end
    EXPECT_EQ(camera->cullingMask(), 0x5);
}

// The behaviour is driven without a director here, and the same object is used before and after a
// main camera exists. This shows that a failed camera lookup is not remembered: the next
// ProcessFrame looks again.
TEST_F(ClipToolsTest, VisibleLayerClipsUseTheMainCameraAndDoNothingWithoutOne) {
    tools::VisiableLayerAsset layer;
    layer.Layer = 0x10;
    tl::FrameInfo info;
    layer.ProcessFrame(info);  // no bound camera, no main camera
    // A pause with no saved mask must be harmless, because there is no camera to restore.
    layer.OnBehaviourPause(info);
    EXPECT_FALSE(layer.camera);

    auto mainObject = engine::SceneObject::Create("MainCamera");
    mainObject->set_tag(engine::Camera::kMainCameraTag);
    auto* main = mainObject->AddComponent<engine::Camera>();
    main->set_cullingMask(0x1);
    layer.ProcessFrame(info);
    EXPECT_EQ(main->cullingMask(), 0x40010);
    layer.OnBehaviourPause(info);
    EXPECT_EQ(main->cullingMask(), 0x1);
    // The pause sets the flag again, so the next play saves the mask afresh and doesn't restore an
    // old one.
    EXPECT_TRUE(layer.isFirstFrame);
}

// Builds the world matrix as translation * rotation * scale, so a point is scaled first and moved
// last. glm::quat takes w first, unlike the x, y, z, w order common elsewhere. Position, rotation
// and scale describe the matrix fully here because both objects passed in are without a parent;
// under a rotated, unevenly scaled parent they could miss shear.
glm::mat4 World(const engine::Transform& t) {
    const Vector3 p = t.position();
    const Quaternion q = t.rotation();
    const Vector3 s = t.lossyScale();
    return glm::translate(glm::mat4(1.0f), glm::vec3(p.x, p.y, p.z)) *
           glm::mat4_cast(glm::quat(q.w, q.x, q.y, q.z)) *
           glm::scale(glm::mat4(1.0f), glm::vec3(s.x, s.y, s.z));
}

// The numbers can be followed by hand. From root to mover is (3, -3, 4); undoing the 90 degree
// turn gives (-4, -3, 3), and undoing the scale of 2 gives (-2, -1.5, 1.5). The offset then makes
// the local position (-1.5, -1.5, 1.5).
TEST_F(ClipToolsTest, RelativeTransformFollowsTheDynamicObjectRelativeToTheStaticRoot) {
    auto root = engine::SceneObject::Create("Root");
    root->transform()->set_position({1, 2, 3});
    root->transform()->set_rotation(Quaternion::Euler(0, 90, 0));
    // A scale other than 1 is needed to tell a true inverse transform from a plain rotated
    // difference.
    root->transform()->set_localScale({2, 2, 2});
    auto follower = engine::SceneObject::Create("Follower");
    follower->transform()->SetParent(root->transform(), false);
    auto mover = engine::SceneObject::Create("Mover");
    mover->transform()->set_position({4, -1, 7});
    mover->transform()->set_rotation(Quaternion::Euler(10, 20, 30));
    auto* receiver = follower->AddComponent<tools::RelativeTransformationReceiver>();
    receiver->staticRoot = engine::HandleOf(root->transform());
    receiver->dynamicObject = engine::HandleOf(mover->transform());
    receiver->positionOffset = {0.5f, 0, 0};
    receiver->rotationOffset = {0, 45, 0};
    Frames(1);

    // Against glm: the receiver's pose under the root is the mover's, plus the offsets.
    const glm::mat4 relative = glm::inverse(World(*root->transform())) * World(*mover->transform());
    // glm stores matrices by column, so relative[3] is the translation. The offset is added after
    // the inverse and is therefore measured in the root's scaled units.
    const glm::vec3 expected = glm::vec3(relative[3]) + glm::vec3(0.5f, 0, 0);
    const Vector3 got = follower->transform()->localPosition();
    EXPECT_NEAR(got.x, expected.x, 1e-4f);
    EXPECT_NEAR(got.y, expected.y, 1e-4f);
    EXPECT_NEAR(got.z, expected.z, 1e-4f);
    const Quaternion rootQ = root->transform()->rotation();
    const Quaternion moverQ = mover->transform()->rotation();
    // The rotation offset is multiplied on the right, so it turns about the mover's own axes after
    // the relative rotation. Swapping the order would give another pose, since the mover is tilted
    // on three axes.
    const glm::quat want = glm::inverse(glm::quat(rootQ.w, rootQ.x, rootQ.y, rootQ.z)) *
                           glm::quat(moverQ.w, moverQ.x, moverQ.y, moverQ.z) *
                           glm::quat(glm::radians(glm::vec3(0, 45, 0)));
    const Quaternion have = follower->transform()->localRotation();
    // q and -q are the same rotation, so the absolute value of the dot product is compared with 1.
    EXPECT_NEAR(std::fabs(glm::dot(want, glm::quat(have.w, have.x, have.y, have.z))), 1.0f, 1e-4f);

    // In world space the follower sits where the mover is, shifted by the offset in root space.
    const Vector3 world = follower->transform()->position();
    // An offset of 0.5 in root space is 1 unit in the world because of the scale, and the root's x
    // axis points along -z after the turn. The follower therefore ends at (4, -1, 6), next to the
    // mover at (4, -1, 7).
    const Vector3 shifted = root->transform()->TransformPoint(
        root->transform()->InverseTransformPoint(mover->transform()->position()) +
        Vector3(0.5f, 0, 0));
    EXPECT_NEAR((world - shifted).magnitude(), 0.0f, 1e-4f);

    // With an empty handle the computed fields fall back to zero and identity, but they are not
    // written to the follower. The odd position (9, 9, 9) would reveal such a write.
    receiver->dynamicObject = {};
    follower->transform()->set_localPosition({9, 9, 9});
    Frames(1);
    EXPECT_EQ(receiver->m_RelativePosition, Vector3(0, 0, 0));
    EXPECT_EQ(receiver->m_RelativeRotation, Quaternion::identity);
    EXPECT_EQ(follower->transform()->localPosition(), Vector3(9, 9, 9)) << "not touched";
}

struct Glow : engine::VolumeComponent {
    engine::VolumeParameter intensity;
    Glow() { Track(intensity); }
};

// Counts how often the base behaviour reaches UpdateVolume, which is once per ProcessFrame while a
// volume exists.
struct GlowVolume : tl::ClipBehaviourOf<GlowVolume, tools::BaseVolumeBehaviour> {
    int updates = 0;
    void UpdateVolume() override { ++updates; }
};

// Looks at the root objects of the active scene by name, so a temporary object placed under a
// parent would not be counted.
int TempObjects() {
    int count = 0;
    for (const auto& root : engine::SceneManager::GetActiveScene()->GetRootObjects()) {
        count += root->name() == tools::texts::kTempVolumeObject ? 1 : 0;
    }
    return count;
}

TEST_F(ClipToolsTest, AVolumeBehaviourMakesOneTempVolumeAndThePauseStepDestroysIt) {
    GlowVolume behaviour;
    tl::FrameInfo info;
    behaviour.ProcessFrame(info);  // no volume yet: nothing
    EXPECT_EQ(behaviour.updates, 0);

    Glow* glow = behaviour.Create<Glow>();
    ASSERT_NE(glow, nullptr);
    EXPECT_FALSE(glow->intensity.overrideState());
    EXPECT_EQ(behaviour.Create<Glow>(), nullptr) << "the second time gives nothing";
    EXPECT_EQ(TempObjects(), 1);
    EXPECT_TRUE(behaviour.m_init());
    engine::Volume* volume = behaviour.volume();
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->profile()->Get<Glow>(), glow);

    // Priority and weight are changed after Create, so the volume can get them only through the
    // next ProcessFrame.
    behaviour.volumePriority = 4;
    behaviour.volumeWeight = 0.25f;
    behaviour.ProcessFrame(info);
    EXPECT_EQ(volume->priority, 4.0f);
    EXPECT_EQ(volume->weight, 0.25f);
    EXPECT_EQ(behaviour.updates, 1);

    // No frame is stepped between the pause and the checks, so a destroy put off to the end of the
    // frame would fail here. The local volume pointer must not be read after this line.
    behaviour.OnBehaviourPause(info);
    EXPECT_EQ(TempObjects(), 0) << "destroyed at once";
    EXPECT_FALSE(behaviour.m_init());
    EXPECT_EQ(behaviour.volume(), nullptr);
    behaviour.Release();  // nothing left: nothing
}

TEST_F(ClipToolsTest, CameraEnhanceClipsOnlyMarkSpans) {
    auto asset = tl::TimelineReader::Read(R"({"tracks": [{"type": "CameraEnhanceHelpTrack",
        "clips": [{"type": "CameraEnhanceHelpClip", "start": 0, "duration": 1}]}]})");
    EXPECT_EQ(asset->tracks()[0]->bindingKind(), tl::BindingKind::None);
    director->set_playableAsset(asset);
    director->Play();
    // Frames at 0, 0.25, 0.5 and 0.75 lie inside the clip, and the fifth, at 1, ends it. A
    // director that has finished reports Paused.
    Frames(5);
    EXPECT_EQ(director->state(), engine::PlayState::Paused);
    // This clip type accepts no clip-in, and the reader reports that as an error while reading and
    // not during play.
    EXPECT_THROW(tl::TimelineReader::Read(R"({"tracks": [{"type": "CameraEnhanceHelpTrack",
        "clips": [{"type": "CameraEnhanceHelpClip", "start": 0, "duration": 1, "clipIn": 1}]}]})"),
                 engine::ArgumentError);
}

TEST_F(ClipToolsTest, TheTimeScaleFollowsTheCurveWhileTheShaderGlobalKeepsTheFirstFrame) {
    // From 1 down to 0.2 over the clip; the clip-in starts it half way, at 0.6.
    auto asset = tl::TimelineReader::Read(R"({"tracks": [{"type": "TimescaleTrack", "clips": [
        {"type": "TimescaleClip", "start": 0, "duration": 1, "clipIn": 0.5,
         "fields": {"timescaleCurve": {"keys": [[0, 1, -0.8, -0.8], [1, 0.2, -0.8, -0.8]]}}}]}]})");
    // Both keys have tangents of -0.8, which is the slope from 1 to 0.2, so the curve is a
    // straight line: 1 - 0.8 * t. At 0.5 that is 0.6, and at 0.65 it is 0.48.
    director->set_playableAsset(asset);
    director->Play();
    Frames(1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.6f);
    EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat(tools::texts::kBattleTimeScale), 0.6f);
    float previous = engine::Time::timeScale();
    Frames(1);  // 0.25 s at a scale of 0.6: the clip is at 0.65
    EXPECT_NEAR(engine::Time::timeScale(), 0.48f, 1e-5f);
    int frames = 2;
    // The clip slows its own director down as the scale falls, so the number of frames isn't
    // simply the duration divided by 0.25. The limit of 60 stops the loop if the timeline never
    // ends. The frame that ends the clip sets the scale back to 1, and since the loop then stops,
    // that rise is not compared with previous.
    while (director->state() == engine::PlayState::Playing && frames < 60) {
        EXPECT_LE(engine::Time::timeScale(), previous);
        EXPECT_FLOAT_EQ(engine::Shader::GetGlobalFloat(tools::texts::kBattleTimeScale), 0.6f);
        previous = engine::Time::timeScale();
        Frames(1);
        ++frames;
    }
    EXPECT_LT(frames, 60);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(engine::Shader::GetGlobalFloat(tools::texts::kBattleTimeScale), 1.0f);
    engine::Shader::ResetGlobals();
}

TEST_F(ClipToolsTest, ATimeScaleClipOfDurationZeroReadsItsCurveAtZero) {
    tools::TimescaleAsset clip;
    clip.timescaleCurve = std::make_shared<engine::AnimationCurve>(
        std::vector<engine::Keyframe>{{0.0f, 0.5f}, {1.0f, 2.0f}});
    tl::FrameInfo info;
    info.localTime = 0.3;
    info.duration = 0.0;
    // The local time of 0.3 would fall between the keys, but a duration of 0 makes Evaluate read
    // the key at 0, which is 0.5.
    EXPECT_EQ(clip.Evaluate(info), 0.5f);
    clip.OnBehaviourPlay(info);
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    clip.OnBehaviourPause(info);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(tools::TimescaleAsset().Evaluate(info), 1.0f) << "the default curve is 1";
    clip.timescaleCurve = std::make_shared<engine::AnimationCurve>(
        std::vector<engine::Keyframe>{{0.0f, -1.0f}});
    // The curve's one key gives -1. The error count of exactly 1 also shows that the earlier calls
    // logged no error.
    clip.ProcessFrame(info);  // the engine refuses a negative scale: logged, the scale stays
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(Texts(engine::LogType::Error).size(), 1u);
    engine::Shader::ResetGlobals();
}

}  // namespace
}  // namespace present_test
