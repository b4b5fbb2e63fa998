// The UI skeletal character and the mesh-time probe: the version text, several canvas
// renderers, the missing-animation log line, looped actions, pause and resume, the destroy step,
// and the probe's samples, mean and skin choice.
#include <gtest/gtest.h>

#include <cmath>

#include "host/present/skeleton/SkeletonAnimUI.h"
#include "host/present/skeleton/SkeletonProfilerUI.h"
#include "platform/core/Errors.h"
#include "platform/ui/CanvasRenderer.h"
#include "tests/skeleton/SkeletonFixture.h"

namespace {

namespace sk = middleware::skeleton;

// Checks the canvas character and the probe that times its mesh rebuilds. SetUp only registers the
// two component classes; each test makes its own character, because assets and skins differ
// between cases. The start step divides the behaviour: before it there is no animation state and
// actions wait, after it they play at once. Time passes only when a test steps frames of 0.1 s,
// and the probe gets a scripted clock, so track times and averages can be compared with exact
// numbers.
class SkeletonAnimUITest : public SkeletonTest {
protected:
    void SetUp() override {
        SkeletonTest::SetUp();
        SkeletonAnimUI::Register();
        SkeletonProfilerUI::Register();
    }
};

// Before Start the version request still answers, with a fixed text, while Pause raises; callers
// must not pause a character that has not started.
TEST_F(SkeletonAnimUITest, TheVersionTextComesWithTheStartStep) {
    auto hero = SkeletonAnimUI::AnimChar("hero", Hero());
    auto* anim = hero->GetComponent<SkeletonAnimUI>();
    EXPECT_EQ(anim->GetVersion(), "skeletonData undefine");
    EXPECT_THROW(anim->Pause(), engine::NullReferenceError);
    anim->Start();
    EXPECT_EQ(anim->GetVersion(), "2.1.27");
    EXPECT_NE(hero->GetComponent<engine::RectTransform>(), nullptr);
    // The mesh was built once: both slots' quads reach the canvas renderer.
    EXPECT_EQ(hero->GetComponent<engine::CanvasRenderer>()->GetMesh().vertices().size(), 8u);
}

// What counts is the number of materials inside one atlas, not the number of atlases: two atlases
// with one material each give false. The last case puts the larger atlas second, so looking at the
// first atlas alone would not be enough.
TEST_F(SkeletonAnimUITest, SeveralCanvasRenderersExactlyWhenAnAtlasHasSeveralMaterials) {
    const struct {
        std::vector<std::vector<std::shared_ptr<engine::Material>>> atlases;
        bool several;
    } cases[] = {
        {{{body}, {gold}}, false},
        {{{body, gold}}, true},
        {{{gold}, {body, gold}}, true},
    };
    for (const auto& c : cases) {
        auto hero = SkeletonAnimUI::AnimChar("hero", Asset(c.atlases));
        EXPECT_EQ(hero->GetComponent<sk::SkeletonGraphic>()->allowMultipleCanvasRenderers,
                  c.several);
    }
}

TEST_F(SkeletonAnimUITest, ActionsAlwaysLoopAndUnknownNamesAreLogged) {
    auto hero = SkeletonAnimUI::AnimChar("hero", Hero());
    auto* anim = hero->GetComponent<SkeletonAnimUI>();
    anim->SetAction("walk", 0);
    anim->SetAction("idle", 0);
    // Runs the start step, which plays the queued actions; of the two for track 0 only the later
    // one is left.
    Frames(1);
    auto state = anim->GetAnimationState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetCurrent(0)->animation()->name, "idle");
    anim->SetAction("walk", 1);
    EXPECT_TRUE(state->GetCurrent(1)->loop);
    // Unlike the world character, which ignores an unknown name silently, this one logs a line
    // with the object's name and the action's. The track keeps playing idle.
    anim->SetAction("nope", 0);
    ASSERT_EQ(scriptLog.size(), 1u);
    EXPECT_EQ(scriptLog[0].first, engine::LuaLogLevel::Info);
    EXPECT_EQ(scriptLog[0].second, "不存在动作事件..hero...nope");
    EXPECT_EQ(state->GetCurrent(0)->animation()->name, "idle");
}

TEST_F(SkeletonAnimUITest, APausedCharacterTakesANewActionButHoldsItUntilResumed) {
    auto hero = SkeletonAnimUI::AnimChar("hero", Hero());
    auto* anim = hero->GetComponent<SkeletonAnimUI>();
    anim->Start();
    std::vector<std::string> heard;
    anim->SetActionCallBack(callbacks::System_Action_string::FromFunctor(
        [&](callbacks::NullableText name) { heard.push_back(*name.value()); }));
    // Pausing stops time but not SetAction: the new entry is on the track at once and stays at
    // time 0 through five frames, so its event cannot fire yet.
    anim->Pause();
    anim->SetAction("idle", 0);
    Frames(5);
    auto entry = anim->GetAnimationState()->GetCurrent(0);
    EXPECT_EQ(entry->animation()->name, "idle");
    EXPECT_FLOAT_EQ(entry->trackTime, 0.0f);
    EXPECT_TRUE(heard.empty());
    anim->Resume();
    Frames(3);
    // Only the three frames after Resume count. Had the paused ones been added as well, the track
    // would stand at 0.8.
    EXPECT_NEAR(entry->trackTime, 0.3f, 1e-5f);
    EXPECT_EQ(heard, (std::vector<std::string>{"step"}));
}

TEST_F(SkeletonAnimUITest, DestroyClearsTheSkeletonsDataAssetReference) {
    auto hero = SkeletonAnimUI::AnimChar("hero", Hero());
    auto* anim = hero->GetComponent<SkeletonAnimUI>();
    anim->Start();
    auto* graphic = hero->GetComponent<sk::SkeletonGraphic>();
    ASSERT_NE(graphic->skeletonDataAsset(), nullptr);
    // Destruction takes effect with the next frame. The graphic is a separate component on the
    // same object, so it is still there to be read afterwards.
    engine::Object::Destroy(anim);
    Frames(1);
    EXPECT_EQ(graphic->skeletonDataAsset(), nullptr);
}

TEST_F(SkeletonAnimUITest, ProbeAveragesTheLastHundredRebuildTimes) {
    auto hero = SkeletonAnimUI::AnimChar("hero", Hero());
    auto* probe = hero->AddComponent<SkeletonProfilerUI>();
    // With no samples yet the mean is not a number, so a caller has to test for that before
    // showing it.
    EXPECT_TRUE(std::isnan(probe->GetTimeMs()));
    // Each rebuild takes (frame number) microseconds on the scripted clock.
    double now = 0.0;
    int reading = 0;
    int frame = 0;
    // The probe reads the clock twice per rebuild. The first reading of a pair returns the time
    // unchanged and the second adds the frame number in microseconds, so frame 7 yields a sample
    // of 7. An extra reading anywhere would shift all later pairs.
    probe->clock = [&] {
        if (reading++ % 2 == 1) {
            now += frame * 1e-6;
        }
        return now;
    };
    // Steps the loop directly because the clock reads the counter by reference and needs its new
    // value in every frame. A mean over all 150 samples would be 75.5 microseconds, so the check
    // also proves that the oldest fifty were dropped.
    for (frame = 1; frame <= 150; ++frame) {
        engine::FrameLoop::Step(0.1f);
    }
    EXPECT_EQ(probe->msTimeList().size(), 100u);
    // Frames 51..150: a mean of 100.5 microseconds.
    EXPECT_NEAR(probe->GetTimeMs(), 0.1005f, 1e-5f);
    EXPECT_TRUE(hero->GetComponent<sk::SkeletonGraphic>()->freeze);
}

TEST_F(SkeletonAnimUITest, ProbeWithTheDefaultSkinAsInitialSkinLeavesNoExplicitSkin) {
    const struct {
        const char* initial;
        bool explicitSkin;
    } cases[] = {{"default", false}, {"gold", true}, {"", false}, {"nope", false}};
    for (const auto& c : cases) {
        auto hero = SkeletonAnimUI::AnimChar("hero", Hero());
        auto* graphic = hero->GetComponent<sk::SkeletonGraphic>();
        // Set before the probe is added, since the probe picks its skin from this name. Only gold
        // ends as an explicit skin; default and an unknown name both leave the pointer null,
        // without an error.
        graphic->initialSkinName = c.initial;
        hero->AddComponent<SkeletonProfilerUI>();
        Frames(1);
        EXPECT_EQ(graphic->skeleton()->skin() != nullptr, c.explicitSkin) << c.initial;
    }
}

}  // namespace
