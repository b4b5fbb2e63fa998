// The custom graphics and hit filters on the toolkit: the 2D-collider hit filter and the
// alpha-test settings.
#include <gtest/gtest.h>

#include "host/ui/graphics/AlphaCheck.h"
#include "host/ui/graphics/Collider2DFilter.h"
#include "platform/core/Quaternion.h"
#include "platform/physics/Physics2D.h"
#include "platform/ui/Image.h"
#include "tests/ui/UiFixture.h"

namespace {

using engine::Vector2;
using engine::Vector3;

class CustomGraphicsTest : public engine::testing::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        engine::Physics2D::Reset();
        canvas = MakeCanvas();
    }
    void TearDown() override {
        UiTest::TearDown();
        engine::Physics2D::Reset();
    }
    engine::Canvas* canvas = nullptr;
};

TEST_F(CustomGraphicsTest, Collider2DFilterAcceptsOnlyInsideItsCollider) {
    // A 150 x 150 rect at the screen's centre, turned by 45 degrees with its 100 x 100 box.
    auto* image = MakeRect<engine::Image>("turned", canvas->transform(), {150, 150});
    image->transform()->set_localRotation(engine::Quaternion::Euler(0, 0, 45));
    image->sceneObject()->AddComponent<engine::BoxCollider2D>()->set_size({100, 100});
    auto* filter = image->sceneObject()->AddComponent<Collider2DFilter>();
    ASSERT_TRUE(filter->myCollider && filter->rectTransform);
    const auto screenOf = [&](Vector2 local) {
        const Vector3 world = image->transform()->TransformPoint({local.x, local.y, 0});
        return Vector2(world.x, world.y);
    };
    EXPECT_TRUE(filter->IsRaycastLocationValid(screenOf({0, 0}), nullptr));
    EXPECT_TRUE(filter->IsRaycastLocationValid(screenOf({45, -45}), nullptr));
    EXPECT_FALSE(filter->IsRaycastLocationValid(screenOf({60, 0}), nullptr));  // rect, not box
    EXPECT_FALSE(filter->IsRaycastLocationValid(screenOf({70, 70}), nullptr));
    // The toolkit asks the filter: the graphic counts only inside the box.
    EXPECT_TRUE(image->Raycast(screenOf({40, 0}), nullptr));
    EXPECT_FALSE(image->Raycast(screenOf({60, 0}), nullptr));

    // Edge-on to the overlay's straight ray: the point misses the rect's plane.
    image->transform()->set_localRotation(engine::Quaternion::Euler(0, 90, 0));
    EXPECT_FALSE(filter->IsRaycastLocationValid({400, 300}, nullptr));
}

TEST_F(CustomGraphicsTest, Collider2DFilterWithoutAColliderRejects) {
    auto* image = MakeRect<engine::Image>("bare", canvas->transform(), {100, 100});
    auto* filter = image->sceneObject()->AddComponent<Collider2DFilter>();
    EXPECT_FALSE(filter->IsRaycastLocationValid({400, 300}, nullptr));
    // A collider destroyed after the wake no longer counts.
    auto* other = MakeRect<engine::Image>("boxed", canvas->transform(), {100, 100});
    auto* box = other->sceneObject()->AddComponent<engine::BoxCollider2D>();
    box->set_size({100, 100});
    auto* boxed = other->sceneObject()->AddComponent<Collider2DFilter>();
    EXPECT_TRUE(boxed->IsRaycastLocationValid({400, 300}, nullptr));
    engine::Object::DestroyImmediate(box);
    EXPECT_FALSE(boxed->IsRaycastLocationValid({400, 300}, nullptr));
}

TEST_F(CustomGraphicsTest, AlphaCheckHoldsItsTwoValues) {
    auto object = engine::SceneObject::Create("check");
    auto* check = object->AddComponent<AlphaCheck>();
    EXPECT_EQ(check->AlphaThreshold, 0.0f);
    EXPECT_FALSE(check->IncludeMaterialAlpha);
    check->LoadFields({{"AlphaThreshold", 0.4}, {"IncludeMaterialAlpha", true}});
    EXPECT_FLOAT_EQ(check->AlphaThreshold, 0.4f);
    EXPECT_TRUE(check->IncludeMaterialAlpha);
    EXPECT_EQ(check->SaveFields()["IncludeMaterialAlpha"], true);
    EXPECT_THROW(check->LoadFields({{"AlphaThreshold", "high"}}), engine::ArgumentError);
}

}  // namespace
