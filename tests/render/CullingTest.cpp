// Six-plane box tests and the culling kernel against its scalar reference.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "host/render/CullingJob.h"
#include "host/render/CullingUtility.h"
#include "platform/core/Errors.h"
#include "platform/jobs/JobSystem.h"
#include "tests/render/CullingFixture.h"

namespace {

using KVRS::Rendering::CullingJob;
using KVRS::Rendering::CullingUtility;
using KVRS::Rendering::FrustumBounds;
using KVRS::Rendering::FrustumPlane;

// The cube [-1, 1]^3 as six inward planes; `scale` lengthens the normals only, which the
// utility's normalisation undoes.
class CubeFrustum : public ::testing::Test {
protected:
    void SetUp() override { Fill(1.0f); }
    // Persistent memory stays allocated until it is disposed, so each test's array is released
    // here.
    void TearDown() override { planes_.Dispose(); }

    // The distance stays 1 while the normal grows. At scale 2.5 the first plane is stored as 2.5x
    // + 1, which taken literally would cut at x = -0.4; with the normal brought back to unit
    // length it cuts at x = -1 again.
    void Fill(float scale) {
        const engine::Vector3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                            {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
        for (int i = 0; i < 6; ++i) {
            planes_[i].normal = normals[i] * scale;
            planes_[i].distance = 1.0f;
        }
    }

    engine::NativeArray<engine::Plane> planes_{6, engine::Allocator::Persistent};
};

// One row of the table with the verdicts expected for its box. A box that is inside must also be
// visible.
struct BoxCase {
    const char* name;
    FrustumBounds box;
    bool visible;
    bool inside;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

class CubeFrustumCases : public CubeFrustum, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(CubeFrustumCases, VerdictsAgreeAcrossTheThreeTests) {
    const BoxCase& c = GetParam();
    // Fill rewrites all six planes, so the second round does not build on the first; the verdicts
    // must be the same for both normal lengths.
    for (float scale : {1.0f, 2.5f}) {
        Fill(scale);
        EXPECT_EQ(CullingUtility::TestPlanesAABB(planes_, c.box), c.visible) << scale;
        EXPECT_EQ(CullingUtility::TestPlanesAABBInside(planes_, c.box), c.inside) << scale;
        // Both flags start at the verdict for a culled box. The visible cases therefore show that
        // the call writes outside, and the inside case that it writes inside.
        bool inside = false;
        bool outside = true;
        CullingUtility::TestPlanesAABB(planes_, c.box, inside, outside);
        EXPECT_EQ(outside, !c.visible) << scale;
        EXPECT_EQ(inside, c.inside) << scale;
    }
}

// A box is culled when centre distance plus projected extent falls below zero. "touching" gives -2
// + 1 + 1 = 0 against the first plane and stays visible; "outside" gives -3 + 1 + 1 = -1 against
// the fourth and is culled. Inside needs the extent subtracted instead: "enclosing" gives 1 - 5 =
// -4 and fails although it is visible.
INSTANTIATE_TEST_SUITE_P(
    Table, CubeFrustumCases,
    ::testing::Values(BoxCase{"inside", {{0, 0, 0}, {0.5f, 0.5f, 0.5f}}, true, true},
                      BoxCase{"straddling", {{1, 0, 0}, {0.5f, 0.5f, 0.5f}}, true, false},
                      BoxCase{"touching", {{-2, 0, 0}, {1, 1, 1}}, true, false},
                      BoxCase{"centerOnPlane", {{-1, 0, 0}, {0, 0, 0}}, true, false},
                      BoxCase{"outside", {{0, 3, 0}, {1, 1, 1}}, false, false},
                      BoxCase{"enclosing", {{0, 0, 0}, {5, 5, 5}}, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CubeFrustum, AZeroNormalNeverCulls) {
    // With its proper normal this plane would cull the box below, as -3 + 1 + 1 = -1. Comparisons
    // with NaN are false, so the plane can neither cull a box nor confirm that one is inside,
    // which is why the small centred box fails the second check.
    planes_[2].normal = engine::Vector3::zero;
    FrustumBounds away({0, -3, 0}, {1, 1, 1});  // outside only the plane that is now NaN
    EXPECT_TRUE(CullingUtility::TestPlanesAABB(planes_, away));
    EXPECT_FALSE(CullingUtility::TestPlanesAABBInside(planes_, {{0, 0, 0}, {0.1f, 0.1f, 0.1f}}));
}

TEST(CullingUtilityTest, FewerThanSixPlanesAreRejectedWithSafetyChecksOn) {
    // The expected error comes from the container's index check on the sixth plane, so there is
    // nothing to test where that check is disabled.
    if (!engine::kContainerSafety) {
        GTEST_SKIP() << "container safety checks are off in this build";
    }
    engine::NativeArray<engine::Plane> five(5, engine::Allocator::Temp);
    EXPECT_THROW(CullingUtility::TestPlanesAABB(five, {}), engine::IndexOutOfRangeError);
    five.Dispose();
}

TEST(CullingJobTest, MatchesTheScalarReferenceOnAMillionBoxes) {
    const auto planes = rendertest::FrustumOf(rendertest::CameraWorldToClip());
    const std::vector<FrustumBounds> boxes = rendertest::RandomBoxes(1 << 20, 114);
    // -1 is neither verdict, so an index the job left out shows up as a mismatch.
    std::vector<int32_t> visible(boxes.size(), -1);
    CullingJob job{planes.data(), boxes.data(), visible.data()};
    engine::JobSystem::SetInlineMode(true);
    engine::JobSystem::ScheduleParallelFor(job, static_cast<int32_t>(boxes.size()), 4096)
        .Complete();
    // Inline mode is a static setting; it is switched back before the assertions, which can leave
    // the test early.
    engine::JobSystem::SetInlineMode(false);
    // Sums the 0 and 1 verdicts. Of 1048576 boxes, more than 262144 and fewer than 786432 must be
    // visible, otherwise one of the two verdicts would hardly be tested.
    size_t count = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
        ASSERT_EQ(visible[i], rendertest::ReferenceVisible(planes, boxes[i])) << i;
        count += static_cast<size_t>(visible[i]);
    }
    // The fixture is meant to make the verdict unpredictable.
    EXPECT_GT(count, boxes.size() / 4);
    EXPECT_LT(count, boxes.size() * 3 / 4);
}

// The verdict is the sign of s + r, and both terms grow in proportion to the stored plane, so a
// factor of 8 leaves the sign alone. The factor must cover w as well; scaling x, y and z alone
// would move the plane.
TEST(CullingJobTest, PositiveScalingOfAPlaneKeepsTheVerdict) {
    auto planes = rendertest::FrustumOf(rendertest::CameraWorldToClip());
    auto scaled = planes;
    for (FrustumPlane& plane : scaled) {
        plane.m_Normal *= 8.0f;  // a power of two: every product scales exactly
    }
    const std::vector<FrustumBounds> boxes = rendertest::RandomBoxes(10000, 5);
    std::vector<int32_t> a(boxes.size()), b(boxes.size());
    CullingJob first{planes.data(), boxes.data(), a.data()};
    CullingJob second{scaled.data(), boxes.data(), b.data()};
    engine::JobSystem::Run(first, static_cast<int32_t>(boxes.size()));
    engine::JobSystem::Run(second, static_cast<int32_t>(boxes.size()));
    EXPECT_EQ(a, b);
}

}  // namespace
