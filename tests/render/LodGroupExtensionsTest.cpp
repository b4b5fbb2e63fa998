// Level-of-detail queries through real scene objects, cameras and LOD groups; the LOD group's
// fields and the quality settings' bias.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "host/render/LodGroupExtensions.h"
#include "platform/core/Errors.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/render/QualitySettings.h"

namespace {

using KVRS::Rendering::LodGroupExtensions;

// Builds small scenes and checks how distance, size, view angle and quality bias become a relative
// screen height, and how that height selects a level. The helpers return raw pointers; the shared
// owners in objects keep the scene objects alive until TearDown. The runtime and the bias are
// global, so TearDown restores the bias and releases the objects before the final reset. Two
// further tests cover the stored fields and the bias setter without a scene.
class LodFixture : public ::testing::Test {
protected:
    void SetUp() override { engine::Runtime::Reset(); }
    void TearDown() override {
        engine::QualitySettings::set_lodBias(1.0f);
        objects.clear();
        engine::Runtime::Reset();
    }

    engine::SceneObject* Make(const char* name, const engine::Vector3& position) {
        objects.push_back(engine::SceneObject::Create(name));
        objects.back()->transform()->set_position(position);
        return objects.back().get();
    }
    engine::Camera* MakeCamera(const engine::Vector3& position, bool main = true) {
        engine::SceneObject* object = Make("camera", position);
        if (main) {
            // The tag is what makes this camera the fallback for queries without a usable one;
            // passing false creates a camera that is never the fallback.
            object->set_tag("MainCamera");
        }
        return object->AddComponent<engine::Camera>();
    }
    // Levels switching at 60, 30 and 10 percent of the screen height.
    engine::LODGroup* MakeGroup(const engine::Vector3& position) {
        engine::LODGroup* group = Make("group", position)->AddComponent<engine::LODGroup>();
        group->SetLODs({engine::LOD(0.6f), engine::LOD(0.3f), engine::LOD(0.1f)});
        return group;
    }
    // The distance at which a group of size 1 fills `height` of a 60-degree view.
    static float DistanceFor(float height) {
        // This is the height formula solved for distance with size 1: a height of 0.45 needs 0.5 /
        // (0.57735 x 0.45), about 1.92 units.
        return 0.5f / (std::tan(60.0f * 0.017453292f * 0.5f) * height);
    }

    std::vector<std::shared_ptr<engine::SceneObject>> objects;
};

TEST_F(LodFixture, RelativeHeightFromDistanceAndSize) {
    float expected = 2.0f * 0.5f / (std::tan(60.0f * 0.017453292f * 0.5f) * 10.0f);
    // The compiler folds tan exactly; the library's may differ in the last place.
    EXPECT_FLOAT_EQ(LodGroupExtensions::DistanceToRelativeHeight(10.0f, 60.0f, 2.0f), expected);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The vector overload uses the largest component and must skip the NaN even when it comes
    // first, so the size is 2 again.
    EXPECT_FLOAT_EQ(
        LodGroupExtensions::DistanceToRelativeHeight(10.0f, 60.0f, glm::vec3(nan, 2, 1)), expected);
    engine::Camera* camera = MakeCamera({0, 0, 0});
    // The camera's view angle is not set here, so this also relies on a new camera having 60
    // degrees.
    EXPECT_FLOAT_EQ(LodGroupExtensions::DistanceToRelativeHeight(*camera, 10.0f, 2.0f), expected);
    camera->set_orthographic(true);
    camera->set_orthographicSize(4.0f);
    // In an orthographic view distance plays no part: half the size over the orthographic size is
    // 1 / 4 = 0.25.
    EXPECT_EQ(LodGroupExtensions::DistanceToRelativeHeight(*camera, 10.0f, 2.0f), 0.25f);
}

TEST_F(LodFixture, WorldSpaceSizeUsesTheLargestAbsoluteScale) {
    engine::LODGroup* group = MakeGroup({0, 0, 0});
    // The mirrored axis has the largest magnitude, so the scale is 3 rather than 2, and a size of
    // 2 becomes 6.
    group->transform()->set_localScale({-3, 2, 1});
    group->set_size(2.0f);
    EXPECT_NEAR(LodGroupExtensions::GetWorldSpaceScale(*group->transform()), 3.0f, 1e-5f);
    EXPECT_NEAR(LodGroupExtensions::GetWorldSpaceSize(*group), 6.0f, 1e-5f);
}

TEST_F(LodFixture, RelativeHeightIsMeasuredFromTheReferencePointWithTheBias) {
    engine::Camera* camera = MakeCamera({0, 0, 0});
    engine::LODGroup* group = MakeGroup({0, 0, 5});
    // The reference point is local: the group at z = 5 plus the offset of 5 puts it 10 units from
    // the camera. Measuring from the group's own position would double the height.
    group->set_localReferencePoint({0, 0, 5});
    float atTen = LodGroupExtensions::DistanceToRelativeHeight(10.0f, 60.0f, 1.0f);
    EXPECT_NEAR(LodGroupExtensions::GetRelativeHeight(*group, *camera), atTen, 1e-6f);
    engine::QualitySettings::set_lodBias(2.0f);
    EXPECT_NEAR(LodGroupExtensions::GetRelativeHeight(*group, *camera), 2.0f * atTen, 1e-6f);
}

TEST_F(LodFixture, VisibleLodIsTheFirstLevelTheHeightReaches) {
    engine::Camera* camera = MakeCamera({0, 0, 0});
    engine::LODGroup* group = MakeGroup({0, 0, 0});
    EXPECT_EQ(LodGroupExtensions::GetMaxLOD(*group), 2);
    struct Case {
        float height;
        int lod;
    };
    // The last case falls below the lowest threshold of 0.1 and still gives level 2: the query
    // returns the last level instead of reporting the group as culled.
    for (Case c : {Case{0.9f, 0}, Case{0.45f, 1}, Case{0.2f, 2}, Case{0.05f, 2}}) {
        group->transform()->set_position({0, 0, DistanceFor(c.height)});
        EXPECT_EQ(LodGroupExtensions::GetVisibleLOD(*group, camera), c.lod) << c.height;
    }
}

TEST_F(LodFixture, MissingCamerasFallBackToTheMainCamera) {
    engine::LODGroup* group = MakeGroup({0, 0, 0});
    EXPECT_EQ(LodGroupExtensions::GetVisibleLOD(*group, nullptr), 0) << "no camera at all";

    engine::Camera* main = MakeCamera({0, 0, 0});
    // From here the group is about 102 units away and covers under one percent of the height, so
    // this camera gives level 2 where the main camera gives 1. The two results tell which camera
    // was used.
    engine::Camera* other = MakeCamera({0, 0, -100}, false);
    group->transform()->set_position({0, 0, DistanceFor(0.45f)});
    EXPECT_EQ(LodGroupExtensions::GetVisibleLOD(*group, other), 2);
    EXPECT_EQ(LodGroupExtensions::GetVisibleLOD(*group, nullptr), 1);
    // The handle is taken while the camera still exists. What it yields after the destruction must
    // lead the query back to the main camera.
    engine::Handle<engine::Camera> kept = engine::HandleOf(other);
    engine::Object::DestroyImmediate(other);
    EXPECT_EQ(LodGroupExtensions::GetVisibleLOD(*group, kept.raw()), 1);
    engine::Object::DestroyImmediate(main);
    EXPECT_EQ(LodGroupExtensions::GetVisibleLOD(*group, nullptr), 0);
}

TEST(LODGroupTest, FieldsRoundTripAndBadInputChangesNothing) {
    engine::LODGroup group;
    group.LoadFields(nlohmann::json::parse(
        R"({"lods": [{"screenRelativeTransitionHeight": 0.5}, {"screenRelativeTransitionHeight": 0.125}],
            "size": 4, "localReferencePoint": [1, 2, 3]})"));
    ASSERT_EQ(group.lodCount(), 2);
    EXPECT_EQ(group.GetLODs()[1].screenRelativeTransitionHeight, 0.125f);
    EXPECT_EQ(group.size(), 4.0f);
    EXPECT_EQ(group.localReferencePoint(), engine::Vector3(1, 2, 3));

    engine::LODGroup copy;
    copy.LoadFields(group.SaveFields());
    EXPECT_EQ(copy.SaveFields(), group.SaveFields());

    // The bad inputs cover wrong types, a number too large for float, a vector that is too short
    // and a root that is no object. The last one pairs a valid size with a bad level: the size
    // must not be applied either.
    for (const char* bad : {R"({"size": "big"})", R"({"size": 1e300})", R"({"lods": {}})",
                            R"({"lods": [3]})", R"({"localReferencePoint": [1, 2]})", R"([1])",
                            R"({"size": 9, "lods": [{"screenRelativeTransitionHeight": null}]})"}) {
        EXPECT_THROW(group.LoadFields(nlohmann::json::parse(bad)), engine::ArgumentError) << bad;
        EXPECT_EQ(group.SaveFields(), copy.SaveFields()) << bad;
    }
    EXPECT_THROW(group.SetLODs({engine::LOD(std::numeric_limits<float>::infinity())}),
                 engine::ArgumentError);
}

TEST(QualitySettingsTest, LodBiasMustBePositiveAndFinite) {
    // The bias is process-wide, so this start value holds only because the fixture above sets it
    // back to 1 after each test.
    EXPECT_EQ(engine::QualitySettings::lodBias(), 1.0f);
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity()}) {
        // NaN fails every ordered comparison, so a check written only as "reject when not above
        // zero or infinite" has to be phrased to catch it too.
        EXPECT_THROW(engine::QualitySettings::set_lodBias(bad), engine::ArgumentError) << bad;
    }
    EXPECT_EQ(engine::QualitySettings::lodBias(), 1.0f);
}

}  // namespace
