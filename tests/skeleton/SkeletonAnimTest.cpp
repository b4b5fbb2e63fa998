// The world skeletal character: queued actions and the start step, shadows and this character's
// material copies, shader switches, render queues, the blink stack and its loop counts, fades,
// the static operations' missing-object failures and tweens that outlive the component.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "host/present/skeleton/LoopCount.h"
#include "host/present/skeleton/SkeletonAnim.h"
#include "platform/core/Errors.h"
#include "platform/middleware/tween/Tween.h"
#include "platform/render/MeshRenderer.h"
#include "tests/skeleton/SkeletonFixture.h"

namespace {

namespace sk = middleware::skeleton;
using engine::Color;
using middleware::tween::Tween;

// Drives one world character and checks the outcome on its tracks, materials, renderer and tweens.
// SetUp builds the character but does not run its start step, so a test can call Start itself or
// let the first frame do it. A typical test then calls the component or one of its static
// operations, steps frames of 0.1 s and reads the character's material. Expected colours are
// computed here by Lerp and compared by ExpectColor, so a wrong leg length or a wrong starting
// colour shows up as a wrong number.
class SkeletonAnimTest : public SkeletonTest {
protected:
    void SetUp() override {
        SkeletonTest::SetUp();
        SkeletonAnim::Register();
        hero = SkeletonAnim::AnimChar("hero", Hero());
        anim = hero->GetComponent<SkeletonAnim>();
        renderer = hero->GetComponent<engine::MeshRenderer>();
    }
    // Goes through Material() at each call, because Start replaces the shared material with the
    // character's copy; a pointer taken before Start would go on showing the shared one.
    Color Current() { return anim->Material()->GetColor("_Color"); }

    // Holds the object for the whole test. The two pointers below only borrow its components and
    // must not be used once those are destroyed.
    std::shared_ptr<engine::SceneObject> hero;
    SkeletonAnim* anim = nullptr;
    engine::MeshRenderer* renderer = nullptr;
};

// Compares with a small tolerance, since tweened channels are sums of float steps and rarely match
// a computed value bit for bit.
void ExpectColor(const Color& actual, const Color& expected) {
    EXPECT_NEAR(actual.r, expected.r, 1e-5f);
    EXPECT_NEAR(actual.g, expected.g, 1e-5f);
    EXPECT_NEAR(actual.b, expected.b, 1e-5f);
    EXPECT_NEAR(actual.a, expected.a, 1e-5f);
}

// Linear mix without clamping, where t is the part of a blink leg that has passed: one 0.1 s frame
// of a 0.5 s leg is t = 0.2.
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Before the start, SetAction only queues. The second action for track 0 replaces the first in its
// place, so track 0 still comes before track 2, now with idle. Queued actions play looped although
// false was passed.
TEST_F(SkeletonAnimTest, TwoActionsForOneTrackBeforeTheStartPlayOnlyTheSecondLooped) {
    anim->SetAction("walk", 0, false);
    anim->SetAction("idle", 2, false);
    anim->SetAction("idle", 0, false);
    EXPECT_EQ(anim->todoActions().entries(),
              (std::vector<std::pair<int32_t, std::string>>{{0, "idle"}, {2, "idle"}}));
    EXPECT_EQ(anim->GetAnimationState(), nullptr);
    Frames(1);
    auto state = anim->GetAnimationState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->GetCurrent(0)->animation()->name, "idle");
    EXPECT_TRUE(state->GetCurrent(0)->loop);
    EXPECT_TRUE(anim->todoActions().entries().empty());

    anim->SetAction("nope", 0, true);  // after the start: ignored, nothing logged
    EXPECT_EQ(state->GetCurrent(0)->animation()->name, "idle");
    EXPECT_TRUE(scriptLog.empty());
    // With the animation state in place the action starts at once and the loop argument counts, so
    // false gives an entry that does not loop, unlike the queued ones above.
    anim->SetAction("walk", 1, false);
    EXPECT_FALSE(state->GetCurrent(1)->loop);
}

// Material() hands out the copy right after Start, before any frame has run, while the renderer's
// own list is read only after a frame. The copy keeps the name and texture of its source, so
// lookups by name still work.
TEST_F(SkeletonAnimTest, TheStartStepSwitchesShadowsOffAndGivesTheCharacterItsOwnCopies) {
    EXPECT_EQ(anim->Material(), body.get());  // the renderer's shared material
    EXPECT_EQ(renderer->shadowCastingMode(), engine::ShadowCastingMode::On);
    anim->Start();
    EXPECT_EQ(renderer->shadowCastingMode(), engine::ShadowCastingMode::Off);
    EXPECT_FALSE(renderer->receiveShadows());
    engine::Material* copy = anim->Material();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, body.get());
    EXPECT_EQ(copy->name(), "hero_body");
    EXPECT_EQ(copy->GetTexture("_MainTex"), bodyTexture.get());
    Frames(1);
    // The renderer now draws the copies, one per material its slots use.
    ASSERT_EQ(renderer->sharedMaterials().size(), 1u);
    EXPECT_EQ(renderer->sharedMaterials()[0], copy);
    EXPECT_EQ(anim->Material(), copy);
}

TEST_F(SkeletonAnimTest, ShaderSwitchesReplaceEveryAtlasMaterialAndUnknownShadersChangeNothing) {
    anim->Start();
    // The table is keyed by atlas material and holds the replacement for each. It has entries for
    // both body and gold although the renderer draws only body here, so a later change of skin
    // finds its copy ready.
    const auto& overrides = anim->skeletonAnimation()->CustomMaterialOverride();
    ASSERT_EQ(overrides.size(), 2u);
    // Kept for comparing addresses only. A successful switch puts another material in this entry,
    // so the old pointer must not be read after that.
    engine::Material* bodyCopy = overrides.Get(body.get());

    anim->SwitchShader("nope", Color::red);
    ASSERT_EQ(scriptLog.size(), 1u);
    EXPECT_EQ(scriptLog[0].first, engine::LuaLogLevel::Info);
    EXPECT_EQ(scriptLog[0].second, "Can not find shader : nope");
    EXPECT_EQ(overrides.Get(body.get()), bodyCopy);

    // Each replacement must carry over the texture of the atlas material it stands for; with one
    // texture for both, gold parts would be drawn from the body's image.
    anim->SwitchShader("Skeleton/Flash", Color::red);
    for (const auto& [atlas, replacement] : overrides.entries()) {
        EXPECT_EQ(replacement->shader(), flashShader);
        ExpectColor(replacement->GetColor("_Color"), Color::red);
        EXPECT_EQ(replacement->GetTexture("_MainTex"), atlas->GetTexture("_MainTex"));
    }
    EXPECT_NE(overrides.Get(body.get()), bodyCopy);
    EXPECT_EQ(overrides.Get(gold.get())->GetTexture("_MainTex"), goldTexture.get());

    // The queue is set on the replacements alone. The atlas material is shared with whatever else
    // uses the asset, so its queue has to stay at the default.
    anim->ChangeRenderQueue(3100);
    for (const auto& entry : overrides.entries()) {
        EXPECT_EQ(entry.second->renderQueue(), 3100);
    }
    EXPECT_EQ(body->renderQueue(), engine::Shader::kDefaultRenderQueue);

    anim->ClearOverrideMaterial();
    EXPECT_EQ(overrides.size(), 0u);
    Frames(1);
    EXPECT_EQ(renderer->sharedMaterials(), (std::vector<engine::Material*>{body.get()}));
}

// The count is duration divided by period, cut toward zero: 1.0 / 0.3 is 3.33 and gives 3, and
// -3.7 gives -3. Quotients outside int32, such as 5e9 or the infinity from a zero period, give
// INT32_MIN, while 0 / 0 gives 0. A plain C++ cast is undefined for those values, so the results
// have to be fixed on purpose.
TEST(BlinkLoopCountTest, TruncatesTowardZeroInsideTheRangeAndMapsTheRest) {
    const struct {
        float duration, period;
        int32_t loops;
    } cases[] = {
        {1.0f, 0.3f, 3},   {1.0f, 0.0f, INT32_MIN}, {0.0f, 0.0f, 0}, {-1.0f, 0.0f, INT32_MIN},
        {-3.7f, 1.0f, -3}, {5e9f, 1.0f, INT32_MIN}, {2.0f, 1.0f, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BlinkLoopCount(c.duration, c.period), c.loops) << c.duration << "/" << c.period;
    }
}

// The newest record drives the colour, so after three frames it is on its way to blue. Removing
// that record starts a new tween for the red one from the colour reached so far, not from red's
// own starting point. Its leg lasts 1.0 s, so one frame covers a tenth of the way from now to red.
TEST_F(SkeletonAnimTest, RemovingTheTopBlinkRestartsTheOneBelowFromTheCurrentColour) {
    anim->Start();
    EXPECT_EQ(SkeletonAnim::CharBlink(hero.get(), 1, 0, 0, 1, 1.0f, 4.0f, false), 0);
    EXPECT_EQ(SkeletonAnim::CharBlink(hero.get(), 0, 0, 1, 1, 1.0f, 4.0f, false), 1);
    Frames(3);
    const Color now = Current();
    EXPECT_GT(now.b, 0.0f);
    const int64_t before = anim->colorTweenId();
    SkeletonAnim::RemoveBlink(hero.get(), 1);
    EXPECT_NE(anim->colorTweenId(), before);
    EXPECT_EQ(anim->blinkList().size(), 1u);
    EXPECT_EQ(anim->blinkMap().count(1), 0u);
    Frames(1);
    ExpectColor(Current(), Lerp(now, Color(1, 0, 0, 1), 0.1f));
}

TEST_F(SkeletonAnimTest, AnInstantBlinkInterruptsARecordedOneAndHoldsTheStackUntilItEnds) {
    anim->Start();
    SkeletonAnim::CharBlink(hero.get(), 1, 0, 0, 1, 1.0f, 10.0f, false);
    Frames(4);
    const Color now = Current();
    // An instant blink is not recorded, hence the id -1, and it takes over from the colour the red
    // blink had reached. Its leg is 0.5 s, so the next frame lies a fifth of the way to blue.
    EXPECT_EQ(SkeletonAnim::CharBlink(hero.get(), 0, 0, 1, 1, 0.5f, 0.5f, true), -1);
    EXPECT_TRUE(anim->instantBlink());
    Frames(1);
    ExpectColor(Current(), Lerp(now, Color(0, 0, 1, 1), 0.2f));

    const int64_t instantTween = anim->colorTweenId();
    EXPECT_EQ(SkeletonAnim::CharBlink(hero.get(), 0, 1, 0, 1, 1.0f, 10.0f, false), 1);
    EXPECT_EQ(anim->colorTweenId(), instantTween);  // recorded, not started
    EXPECT_EQ(anim->blinkList().size(), 2u);

    // Two legs of 0.5 s fill ten frames, and one has already run above. The green record is on top
    // by now, so it is the one that restarts, not the interrupted red one.
    Frames(9);  // the instant blink's two legs end; the top record restarts from nothing
    EXPECT_NE(anim->colorTweenId(), instantTween);
    EXPECT_TRUE(anim->instantBlink());
    Frames(1);
    ExpectColor(Current(), Lerp(Color(0, 0, 0, 0), Color(0, 1, 0, 1), 0.1f));

    // The flag outlasts the instant blink itself: it stays set while a record is left and drops
    // when the last one is removed.
    SkeletonAnim::RemoveBlink(hero.get(), 1);
    EXPECT_TRUE(anim->instantBlink());
    SkeletonAnim::RemoveBlink(hero.get(), 0);
    EXPECT_FALSE(anim->instantBlink());
}

// Removing the record does not stop its tween. Two legs of 0.5 s need ten frames; two have run, so
// the third writes over the cleared colour, and ten more go past the end.
TEST_F(SkeletonAnimTest, RemovingTheLastRecordClearsTheColourWhileItsTweenRunsOn) {
    anim->Start();
    SkeletonAnim::CharBlink(hero.get(), 1, 1, 1, 1, 0.5f, 0.5f, false);
    Frames(2);
    SkeletonAnim::RemoveBlink(hero.get(), 0);
    ExpectColor(Current(), Color(0, 0, 0, 0));
    EXPECT_FALSE(anim->instantBlink());
    Frames(1);
    EXPECT_GT(Current().r, 0.0f);  // the tween goes on driving the colour
    Frames(10);
    ExpectColor(Current(), Color(0, 0, 0, 0));  // and its completion clears it
    EXPECT_FALSE(Tween::IsTweening(*hero));
}

TEST_F(SkeletonAnimTest, RemovingAnUnknownBlinkRaisesAndChangesNothing) {
    anim->Start();
    SkeletonAnim::CharBlink(hero.get(), 1, 0, 0, 1, 1.0f, 2.0f, false);
    const int64_t tween = anim->colorTweenId();
    EXPECT_THROW(SkeletonAnim::RemoveBlink(hero.get(), 7), engine::ArgumentError);
    EXPECT_EQ(anim->blinkList().size(), 1u);
    EXPECT_EQ(anim->colorTweenId(), tween);
}

TEST_F(SkeletonAnimTest, FadesDriveTheNamedFloatsOfTheCharactersMaterial) {
    anim->Start();
    Frames(1);
    engine::Material* material = anim->Material();
    SkeletonAnim::CharFade(hero.get(), 1.0f, 2.0f, 0.8f, true);
    EXPECT_FLOAT_EQ(material->GetFloat("_Height"), renderer->bounds().extents.y * 2.0f);
    EXPECT_FLOAT_EQ(material->GetFloat("_Height"), 4.0f);
    // Five frames are half of the 1.0 s fade, so the value is half of the 0.8 target.
    Frames(5);
    EXPECT_NEAR(material->GetFloat("_Invisible"), 0.4f, 1e-5f);

    const size_t tweens = Tween::count();
    // A zero duration leaves the float at the start value 0.25, not at the end value 1.0, and adds
    // no tween. The call after it lasts 1.0 s and begins at 0 again, so five frames bring it to
    // 0.5.
    SkeletonAnim::ShaderTransparentFade(hero.get(), 0.25f, 1.0f, 0.0f, "_Alpha");
    EXPECT_FLOAT_EQ(material->GetFloat("_Alpha"), 0.25f);
    EXPECT_EQ(Tween::count(), tweens);
    SkeletonAnim::ShaderTransparentFade(hero.get(), 0.0f, 1.0f, 1.0f, "_Alpha");
    EXPECT_EQ(Tween::count(), tweens + 1);
    Frames(5);
    EXPECT_NEAR(material->GetFloat("_Alpha"), 0.5f, 1e-5f);

    SkeletonAnim::AddShaderColor(hero.get(), Color::yellow);
    ExpectColor(material->GetColor("_Color"), Color::yellow);
}

TEST_F(SkeletonAnimTest, StaticOperationsOnAnObjectWithoutTheComponentRaiseAndChangeNothing) {
    // The object has a renderer, so only the missing SkeletonAnim can make the calls raise. The
    // tween count shows that no operation started a tween before it failed.
    auto plain = engine::SceneObject::Create("plain");
    plain->AddComponent<engine::MeshRenderer>();
    const size_t tweens = Tween::count();
    EXPECT_THROW(SkeletonAnim::CharBlink(plain.get(), 1, 1, 1, 1, 1, 1, false),
                 engine::NullReferenceError);
    EXPECT_THROW(SkeletonAnim::RemoveBlink(plain.get(), 0), engine::NullReferenceError);
    EXPECT_THROW(SkeletonAnim::CharFade(plain.get(), 1, 1, 1, true), engine::NullReferenceError);
    EXPECT_THROW(SkeletonAnim::ShaderTransparentFade(plain.get(), 1, 0, 0, "_A"),
                 engine::NullReferenceError);
    EXPECT_THROW(SkeletonAnim::AddShaderColor(plain.get(), Color::red), engine::NullReferenceError);
    EXPECT_THROW(SkeletonAnim::AddShaderColor(nullptr, Color::red), engine::NullReferenceError);
    EXPECT_EQ(Tween::count(), tweens);
}

TEST_F(SkeletonAnimTest, TweensOfADestroyedCharacterTouchNothing) {
    anim->Start();
    SkeletonAnim::CharBlink(hero.get(), 1, 0, 0, 1, 1.0f, 4.0f, false);
    SkeletonAnim::CharFade(hero.get(), 1.0f, 4.0f, 1.0f, true);
    SkeletonAnim::ShaderTransparentFade(hero.get(), 0.0f, 1.0f, 2.0f, "_Alpha");
    Frames(2);
    // Fetched before the component goes, because Material() can't be called on it afterwards.
    engine::Material* copy = anim->Material();
    engine::Object::Destroy(anim);
    Frames(1);  // destroyed at the end of this frame
    // Sampled after the frame in which the component is destroyed, since the tweens may still
    // write during that frame. Five more frames make 0.8 s in all, so all three tweens are still
    // unfinished and would change these values if they could.
    const Color colour = copy->GetColor("_Color");
    const float invisible = copy->GetFloat("_Invisible");
    EXPECT_EQ(Tween::count(), 3u);  // the tweens live on, touching nothing
    Frames(5);
    ExpectColor(copy->GetColor("_Color"), colour);
    EXPECT_FLOAT_EQ(copy->GetFloat("_Invisible"), invisible);
    engine::Object::Destroy(hero.get());
    Frames(2);  // the library ends the tweens of a destroyed object
    EXPECT_EQ(Tween::count(), 0u);
}

TEST_F(SkeletonAnimTest, FollowersShareOneHolderPerBoneAndAreHiddenNotDetached) {
    anim->Start();
    auto sword = engine::SceneObject::Create("sword");
    auto shield = engine::SceneObject::Create("shield");
    sword->transform()->set_localPosition({0.5f, 0.0f, 0.0f});
    // Moving the hero off the origin separates world from skeleton space: the bone is at (0, 1) in
    // the skeleton, so its holder must end up at (10, 1).
    hero->transform()->set_position({10.0f, 0.0f, 0.0f});
    engine::Transform* holder =
        SkeletonAnim::AddFollower("hand", hero->transform(), sword->transform());
    EXPECT_EQ(holder->sceneObject()->name(), "follower_hand");
    EXPECT_EQ(holder->parent(), hero->transform());
    EXPECT_EQ(SkeletonAnim::AddFollower("hand", hero->transform(), shield->transform()), holder);
    EXPECT_EQ(hero->transform()->childCount(), 1);
    EXPECT_EQ(sword->transform()->parent(), holder);
    EXPECT_FLOAT_EQ(sword->transform()->localPosition().x, 0.5f);  // local values kept
    Frames(1);
    EXPECT_NEAR(holder->position().x, 10.0f, 1e-5f);  // the hand: (0, 1) in the skeleton
    EXPECT_NEAR(holder->position().y, 1.0f, 1e-5f);

    engine::Transform* hidden = SkeletonAnim::DelFollower("hand", hero->transform(), "sword");
    EXPECT_EQ(hidden, sword->transform());
    EXPECT_EQ(sword->hideFlags(), engine::SceneObject::kHideInHierarchy);
    EXPECT_EQ(sword->transform()->parent(), holder);
    EXPECT_EQ(SkeletonAnim::DelFollower("hand", hero->transform(), "nope"), nullptr);
    // Hiding left the sword under its holder, so adding it again only has to make it visible.
    SkeletonAnim::AddFollower("hand", hero->transform(), sword->transform());
    EXPECT_EQ(sword->hideFlags(), engine::SceneObject::kHideNone);
}

}  // namespace
