// The world-map pointers over injected touches: the colour mask under a click on an interface
// rect, the colour-mask click listener through the event system, the mask-limited physics
// raycaster and the sprite group fade.
#include <gtest/gtest.h>

#include "host/ui/EventTriggerListener.h"
#include "host/ui/mappointer/FMultiSpriteRenderCtrl.h"
#include "host/ui/mappointer/MaskRaycast.h"
#include "host/ui/mappointer/PointerInfoUI.h"
#include "platform/core/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "tests/ui/UiFixture.h"
#include "tests/widgets/PositionMask.h"

namespace {

using engine::Color;
using engine::Color32;
using engine::Vector2;
using engine::Vector3;

using widgets_test::PositionMask;
using widgets_test::TexelOf;

// Drives three map components and compares their results with values worked out by hand for a
// screen centred at (400, 300). The first fixture pairs an image with a mask whose texels encode
// their own position, so a colour read back names the texel it came from. The second needs no
// canvas: it places a camera, a sprite mask and two boxes in world space and reduces a raycast to
// a list of object names. The last works on sprite renderers alone, where the order of capturing
// and fading decides the result.
class MapPointerTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MakeEventSystem();
        canvas = MakeCanvas();
        // 200 x 100 at the screen's centre, pivot (0.5, 0.5), over a 256 x 128 mask.
        image = MakeRect<engine::Image>("map", canvas->transform(), {200, 100});
        pointer = image->sceneObject()->AddComponent<PointerInfoUI>();
        pointer->tex = engine::Handle<engine::Texture2D>(
            PositionMask(256, 128, engine::TextureWrapMode::Clamp));
    }
    // Asks the pointer directly with only the position filled in, so no touch or frame is
    // involved.
    Color ColourAt(Vector2 at) {
        engine::PointerEventData data(engine::EventSystem::current());
        data.position = at;
        return pointer->GetPointerColor(data);
    }

    engine::Canvas* canvas = nullptr;
    engine::Image* image = nullptr;
    PointerInfoUI* pointer = nullptr;
};

TEST_F(MapPointerTest, PointerInfoUIReadsTheMaskTexelUnderTheClick) {
    struct Case {
        Vector2 at;
        Vector2 texel;
    };
    // The rect spans x 300 to 500 and y 250 to 350, so (350, 325) lies a quarter across and three
    // quarters up: 0.25 * 256 = 64 and 0.75 * 128 = 96.
    const Case cases[] = {
        {{400, 300}, {128, 64}},  // the centre
        {{300, 250}, {0, 0}},     // the lower-left corner
        {{350, 325}, {64, 96}},
        {{500, 350}, {255, 127}},  // the far corner: column 256, row 128, clamped to the last
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TexelOf(ColourAt(c.at)), c.texel) << c.at.ToString();
    }
    // Turned edge-on to the straight ray of an overlay canvas: off the rect's plane.
    image->transform()->set_localRotation(engine::Quaternion::Euler(0, 90, 0));
    // A ray that misses the plane yields opaque black, whereas the missing texture below throws.
    EXPECT_EQ(ColourAt({400, 300}), Color(0, 0, 0, 1));

    pointer->tex = {};
    EXPECT_THROW(ColourAt({400, 300}), engine::MissingReferenceError);
}

TEST_F(MapPointerTest, TheScreenPointOfARectPositionNeedsACamera) {
    auto cameraObject = engine::SceneObject::Create("cam");
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->set_orthographic(true);
    // A half-height of 300 on a 600-pixel-high screen makes one world unit one pixel, and the
    // camera position then puts world (x, y) at screen (x, y).
    camera->set_orthographicSize(300);
    cameraObject->transform()->set_position({400, 300, -10});
    // The argument is relative to the rect's pivot at (400, 300): 400 + 50 = 450 and 300 - 20 =
    // 280.
    const Vector3 screen = pointer->GetMapScreenPos({50, -20}, camera);
    EXPECT_NEAR(screen.x, 450.0f, 1e-3f);
    EXPECT_NEAR(screen.y, 280.0f, 1e-3f);
    EXPECT_THROW(pointer->GetMapScreenPos({0, 0}, nullptr), engine::NullReferenceError);
}

TEST_F(MapPointerTest, ColourMaskClicksReplaceTheRelaysClickCallback) {
    int calls = 0;
    ColorMaskClickCall func = ColorMaskClickCall::FromFunctor(
        [&](Color colour, std::shared_ptr<engine::PointerEventData> data) {
            ++calls;
            EXPECT_EQ(TexelOf(colour), Vector2(128, 64));
            // ASSERT leaves only the lambda, which is enough to keep the next line from reading a
            // null pointer.
            ASSERT_TRUE(data);
            EXPECT_EQ(data->position, Vector2(400, 300));
        });
    // Without a relay: the error, and nothing attached.
    pointer->AddColorMaskClickListener(func);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("without Component EventTriggerListener"), std::string::npos);
    EXPECT_EQ(image->sceneObject()->GetComponent<EventTriggerListener>(), nullptr);

    // The object had no relay a moment ago, so Get attaches one itself.
    auto* listener = EventTriggerListener::Get(image->sceneObject());
    // Counts a callback registered before the mask listener; if the two were kept side by side,
    // the tap would raise this to 1.
    int earlier = 0;
    listener->AddPointClickFunc(EventTriggerListener_PointerCall::FromFunctor(
        [&](std::shared_ptr<engine::SceneObject>, std::shared_ptr<engine::PointerEventData>) {
            ++earlier;
        }));
    pointer->AddColorMaskClickListener(func);
    Tap(0, {400, 300});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(earlier, 0);  // replaced
}

// Casts from a camera at the origin through the mask into two walls behind it. The walls are wide
// enough that a point just off the mask still hits both, which leaves the mask rule as the only
// reason for a name to be absent.
class MaskRaycastTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto cameraObject = engine::SceneObject::Create("MapCamera");
        camera = cameraObject->AddComponent<engine::Camera>();
        raycaster = cameraObject->AddComponent<MaskRaycast>();
        // A 2 x 1 mask at z = 10, and two boxes every ray near the centre meets.
        auto maskObject = engine::SceneObject::Create("mask");
        maskObject->transform()->set_position({0, 0, 10});
        mask = maskObject->AddComponent<engine::SpriteMask>();
        auto texture = std::make_shared<engine::Texture2D>(200, 100);
        // 200 by 100 pixels at 100 pixels per unit with a centred pivot put the corners at (-1,
        // -0.5) and (1, 0.5), the points projected below.
        mask->set_sprite(engine::Handle<engine::Sprite>(std::make_shared<engine::Sprite>(
            texture, engine::Rect(0, 0, 200, 100), Vector2(0.5f, 0.5f), 100.0f)));
        raycaster->mask = engine::HandleOf(mask);
        nearBox = Wall("near", 20);
        farBox = Wall("far", 30);
        lower = camera->WorldToScreenPoint({-1, -0.5f, 10});
        upper = camera->WorldToScreenPoint({1, 0.5f, 10});
    }
    // The local shared_ptr ends with the call, so the returned pointer lasts only as long as the
    // scene holds the object.
    engine::SceneObject* Wall(const char* name, float z) {
        auto object = engine::SceneObject::Create(name);
        object->transform()->set_position({0, 0, z});
        object->AddComponent<engine::BoxCollider>()->set_size({100, 100, 1});
        return object.get();
    }
    std::vector<std::string> Cast(Vector2 at) {
        engine::PointerEventData data(nullptr);
        data.position = at;
        std::vector<engine::RaycastResult> results;
        raycaster->Raycast(data, results);
        std::vector<std::string> names;
        for (const auto& r : results) {
            names.push_back(r.gameObject->name());
        }
        return names;
    }

    engine::Camera* camera = nullptr;
    MaskRaycast* raycaster = nullptr;
    engine::SpriteMask* mask = nullptr;
    engine::SceneObject* nearBox = nullptr;
    engine::SceneObject* farBox = nullptr;
    Vector3 lower, upper;
};

TEST_F(MaskRaycastTest, InteractionsPassHitsByTheMasksScreenRectangle) {
    using I = MaskRaycast::SpriteMaskInteraction;
    const float midY = (lower.y + upper.y) / 2;
    const Vector2 inside{(lower.x + upper.x) / 2, midY};
    const Vector2 leftEdge{lower.x, midY};
    // Adds the width back to the left edge, because in floats the sum can differ from upper.x in
    // its last bit and this case must land on the edge itself.
    const Vector2 rightEdge{lower.x + (upper.x - lower.x), midY};
    const Vector2 outside{upper.x + 20, midY};
    const std::vector<std::string> both{"near", "far"};
    const std::vector<std::string> none;
    struct Case {
        I interaction;
        Vector2 at;
        std::vector<std::string> passed;
    };
    // The rectangle is half-open in x: the left edge counts as inside, while the right edge fails
    // VisibleInsideMask and passes VisibleOutsideMask.
    const Case cases[] = {
        {I::None, inside, both},
        {I::None, outside, both},
        {I::VisibleInsideMask, inside, both},
        {I::VisibleInsideMask, leftEdge, both},
        {I::VisibleInsideMask, rightEdge, none},
        {I::VisibleInsideMask, outside, none},
        {I::VisibleOutsideMask, inside, none},
        {I::VisibleOutsideMask, rightEdge, both},
        {I::VisibleOutsideMask, outside, both},
    };
    for (const Case& c : cases) {
        raycaster->maskInteraction = c.interaction;
        EXPECT_EQ(Cast(c.at), c.passed)
            << static_cast<int>(c.interaction) << " " << c.at.ToString();
    }
    // An ignored object always passes, in the base order.
    raycaster->ignoreList = {engine::HandleOf(farBox)};
    raycaster->maskInteraction = I::VisibleInsideMask;
    EXPECT_EQ(Cast(outside), std::vector<std::string>{"far"});
    // Listed far first, yet the result is still near first: the list exempts objects and does not
    // order them.
    raycaster->ignoreList = {engine::HandleOf(farBox), engine::HandleOf(nearBox)};
    EXPECT_EQ(Cast(outside), both);

    raycaster->mask = {};
    // Both boxes are still on the ignore list here, so the mask is required even when no hit
    // depends on it.
    EXPECT_THROW(Cast(inside), engine::MissingReferenceError);
}

class SpriteFadeTest : public engine::testing::UiTest {};

TEST_F(SpriteFadeTest, AlphaFadesTheCapturedSpritesFromTheirCapturedColours) {
    auto root = engine::SceneObject::Create("group");
    auto* a = root->AddComponent<engine::SpriteRenderer>();
    auto childObject = engine::SceneObject::Create("child");
    childObject->transform()->SetParent(root->transform(), false);
    auto* b = childObject->AddComponent<engine::SpriteRenderer>();
    // An alpha below 1 tells scaling from overwriting: at 0.5 this sprite must reach 0.6 * 0.5 =
    // 0.3, not 0.5.
    b->set_color({1, 1, 1, 0.6f});
    auto hiddenObject = engine::SceneObject::Create("hidden");
    hiddenObject->transform()->SetParent(root->transform(), false);
    hiddenObject->SetActive(false);
    auto* hidden = hiddenObject->AddComponent<engine::SpriteRenderer>();
    // Added after the other renderers because attaching it already captures the sprites present at
    // that time.
    auto* fade = root->AddComponent<FMultiSpriteRenderCtrl>();
    EXPECT_EQ(fade->_srlist.size(), 2u);  // the inactive child is not captured

    fade->alpha = 0.5f;
    StepFrame();  // applied each frame
    EXPECT_FLOAT_EQ(a->color().a, 0.5f);
    EXPECT_FLOAT_EQ(b->color().a, 0.3f);
    EXPECT_FLOAT_EQ(hidden->color().a, 1.0f);
    // The factor is held at 1, so b returns to 0.6 and not to 1.2.
    fade->alpha = 2.0f;
    fade->UpdateAlpha();
    EXPECT_FLOAT_EQ(a->color().a, 1.0f);
    EXPECT_FLOAT_EQ(b->color().a, 0.6f);

    // A sprite added later waits for Init; Init while faded keeps the faded colours.
    auto lateObject = engine::SceneObject::Create("late");
    lateObject->transform()->SetParent(root->transform(), false);
    auto* late = lateObject->AddComponent<engine::SpriteRenderer>();
    fade->alpha = 0.5f;
    fade->UpdateAlpha();
    EXPECT_FLOAT_EQ(late->color().a, 1.0f);
    // Takes the current colours as the new base: a at 0.5, b at 0.3, late at 1. Full alpha then
    // restores no more than that, and 0.5 brings b to 0.3 * 0.5 = 0.15.
    fade->Init();
    fade->alpha = 1.0f;
    fade->UpdateAlpha();
    EXPECT_FLOAT_EQ(a->color().a, 0.5f);
    EXPECT_FLOAT_EQ(b->color().a, 0.3f);
    fade->alpha = 0.5f;
    fade->UpdateAlpha();
    EXPECT_FLOAT_EQ(late->color().a, 0.5f);
    EXPECT_FLOAT_EQ(b->color().a, 0.15f);
}

}  // namespace
