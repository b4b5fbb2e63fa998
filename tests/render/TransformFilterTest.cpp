// The view-cone filter: Execute before Init, a second Init with a shorter list, the index test's
// bounds, the static test's strict limits; the depth-of-field settings' parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "host/render/scene/CustomDepthOfField.h"
#include "host/render/scene/TransformFilter.h"
#include "platform/core/Errors.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

namespace KVRS::Rendering {
namespace {

using engine::Vector3;

class TransformFilterTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Runtime::Reset(); }
    void TearDown() override { engine::Runtime::Reset(); }

    // Objects along +z at 1, 2, ..., n (in front of a root at the origin looking along +z).
    std::vector<engine::Handle<engine::Transform>> Line(int n) {
        std::vector<engine::Handle<engine::Transform>> list;
        for (int i = 0; i < n; ++i) {
            objects.push_back(engine::SceneObject::Create("Target"));
            objects.back()->transform()->set_position({0, 0, static_cast<float>(i + 1)});
            list.push_back(engine::HandleOf(objects.back()->transform()));
        }
        return list;
    }
    std::vector<std::shared_ptr<engine::SceneObject>> objects;
};

TEST_F(TransformFilterTest, ExecuteBeforeInitGivesNoneAndAShorterListKeepsTheLongerArray) {
    TransformFilter filter;
    EXPECT_EQ(filter.Execute(), nullptr);
    auto root = engine::SceneObject::Create("Root");
    const auto rootHandle = engine::HandleOf(root->transform());
    filter.Init(rootHandle, Line(20), 15.5f, 90.0f);
    auto first = filter.Execute();
    ASSERT_EQ(first->size(), 20u);
    EXPECT_TRUE((*first)[14]);   // at 15
    EXPECT_FALSE((*first)[15]);  // at 16, past the distance
    // Ten objects behind the root: the first ten flags turn false, the other ten stay.
    auto behind = Line(10);
    for (auto& t : behind) {
        t->set_position({0, 0, -t->position().z});
    }
    filter.Init(rootHandle, behind, 15.5f, 90.0f);
    auto second = filter.Execute();
    EXPECT_EQ(second, first);  // the result array itself, kept
    ASSERT_EQ(second->size(), 20u);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ((*second)[static_cast<size_t>(i)], i >= 10 && i < 15) << i;
    }
    EXPECT_FALSE(filter.IsFocus(-1));
    EXPECT_FALSE(filter.IsFocus(20));
    EXPECT_TRUE(filter.IsFocus(12));
    filter.Dispose();
    EXPECT_EQ(filter.Execute(), nullptr);
    EXPECT_TRUE(filter.IsFocus(12));  // the array stays for reuse
    // A destroyed root fails the pass instead of reading freed memory.
    filter.Init(rootHandle, Line(1), 5.0f, 90.0f);
    engine::Object::DestroyImmediate(root.get());
    EXPECT_THROW(filter.Execute(), engine::NullReferenceError);
}

TEST_F(TransformFilterTest, TheStaticTestIsStrictAtTheDistanceTheRootAndAZeroAngle) {
    const Vector3 origin{0, 0, 0};
    const Vector3 forward{0, 0, 1};
    struct Case {
        const char* name;
        Vector3 target;
        float distance;
        float angle;
        bool focus;
    } cases[] = {
        {"inside", {0, 0, 5}, 10, 30, true},
        {"exactly at the distance", {0, 0, 10}, 10, 30, false},
        {"just inside the distance", {0, 0, std::nextafter(10.0f, 0.0f)}, 10, 30, true},
        {"at the root's position", {0, 0, 0}, 10, 360, false},
        {"straight ahead with angle 0", {0, 0, 5}, 10, 0, false},
        {"outside the cone", {5, 0, 5}, 10, 60, false},   // 45 degrees off, half angle 30
        {"inside a wider cone", {5, 0, 5}, 10, 100, true},
        {"behind a cone of 270 degrees", {0, 0, -5}, 10, 270, false},  // -1 is not above cos 135
        {"beside a cone of 270 degrees", {5, 0, 0}, 10, 270, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TransformFilter::IsFocus(origin, forward, c.target, c.distance, c.angle), c.focus);
    }
    // The cone's edge: a target at exactly the half angle is not inside (cos compared as float).
    const float half = 30.0f * 0.017453292f;
    const Vector3 edge{std::sin(half), 0, std::cos(half)};
    const float c = static_cast<float>(std::cos(static_cast<double>(60.0f * 0.5f * 0.017453292f)));
    EXPECT_EQ(TransformFilter::IsFocus(origin, forward, edge, 10, 60),
              edge.z / std::sqrt(edge.x * edge.x + edge.z * edge.z) > c);
}

TEST(CustomDepthOfFieldTest, DefaultsLimitsAndOverridesOff) {
    CustomDepthOfField settings;
    EXPECT_FALSE(settings.enabled.value());
    EXPECT_EQ(settings.gaussianStart.value(), 10.0f);
    EXPECT_EQ(settings.gaussianEnd.value(), 30.0f);
    EXPECT_EQ(settings.blurRadius.value(), 1.0f);
    ASSERT_EQ(settings.parameters().size(), 4u);
    for (const engine::VolumeParameter* parameter : settings.parameters()) {
        EXPECT_FALSE(parameter->overrideState());
    }
    struct Case {
        float in;
        float start;
        float radius;
    } cases[] = {
        {9.0f, 9.0f, 5.0f},
        {-1.0f, 0.0f, 0.001f},
        {0.0005f, 0.0005f, 0.001f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.001f},
        {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        settings.gaussianStart.set_value(c.in);
        settings.blurRadius.set_value(c.in);
        EXPECT_EQ(settings.gaussianStart.value(), c.start);
        EXPECT_EQ(settings.blurRadius.value(), c.radius);
    }
    EXPECT_EQ(settings.blurRadius.min(), 0.001f);
    EXPECT_EQ(settings.blurRadius.max(), 5.0f);
    EXPECT_EQ(settings.gaussianEnd.min(), 0.0f);
}

}  // namespace
}  // namespace KVRS::Rendering
