// The lens flare jobs: the per-frame record of the published cases and against glm's projection,
// and the instance words field by field.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_projection.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <limits>
#include <random>

#include "host/render/LensFlareJobs.h"
#include "platform/jobs/JobSystem.h"
#include "tests/render/FlareReference.h"

namespace KVRS::Rendering {
namespace {

// Tests the two flare stages through one shared record. PerFrame runs the per-frame job and leaves
// its result in cell; Instance then packs a single element against whatever record cell holds and
// returns the four words. A test of instance words must therefore call PerFrame first. Expected
// values come from worked numbers, glm's projection or the scalar model.
constexpr glm::vec4 kViewport{0.0f, 0.0f, 1920.0f, 1080.0f};
// Written into words before a run, so an entry the job skips can be told from one it packed.
constexpr uint32_t kSentinel = 0xDEADBEEFu;

glm::mat4 Projection() {
    // The far plane equals the light distance of 100 that PerFrame passes, and the aspect ratio is
    // that of kViewport.
    return glm::perspective(glm::radians(60.0f), 1920.0f / 1080.0f, 0.3f, 100.0f);
}

// Owns the native containers the jobs work on and frees them after each test. The jobs receive
// copies of these handles but share their storage, so a later change to cell or elements is seen
// by a job built earlier.
class LensFlare : public ::testing::Test {
protected:
    void TearDown() override {
        cell.Dispose();
        elements.Dispose();
        words.Dispose();
    }

    // The direction need not have unit length: the first test passes (0, 0, -4) and finds (0, 0,
    // -1) in the record.
    FlarePerFrameOutData PerFrame(const glm::mat4& view, const glm::vec3& lightDir,
                                  glm::vec4 viewport = kViewport, int32_t count = 3) {
        BuildLensFlarePerFrameJob job{viewport, view, Projection(), {count, 100.0f, lightDir}, cell};
        engine::JobSystem::Run(job);
        return cell.value();
    }

    // Runs the instance job over `n` indices for the given elements; returns the words.
    glm::uvec4 Instance(const FlareElementData& e) {
        // Only index 0 is run, so the record must hold a count of at least 1 and a light in front;
        // otherwise the marker comes back.
        elements[0] = e;
        words[0] = glm::uvec4(kSentinel);
        BuildLensFlareInstanceJob job{cell, elements, words};
        engine::JobSystem::Run(job, 1);
        return words[0];
    }

    NativeStrut<FlarePerFrameOutData> cell{engine::Allocator::Persistent,
                                           engine::MemoryOptions::ClearMemory};
    engine::NativeArray<FlareElementData> elements{4, engine::Allocator::Persistent};
    engine::NativeArray<glm::uvec4> words{4, engine::Allocator::Persistent};
};

TEST_F(LensFlare, LookingAlongTheLightPutsItAtTheCentre) {
    const glm::vec3 eye(5.0f, 2.0f, -3.0f);
    // The view only translates. A directional light has no position, so moving the eye must leave
    // it at the screen centre.
    const glm::mat4 view = glm::translate(glm::mat4(1.0f), -eye);
    const FlarePerFrameOutData f = PerFrame(view, {0.0f, 0.0f, -4.0f});
    EXPECT_EQ(f.inoutTerm, 1.0f);
    EXPECT_EQ(f.screenPoint, glm::vec3(960.0f, 540.0f, 100.0f));
    EXPECT_EQ(f.realOffset, glm::vec3(0.0f));
    EXPECT_EQ(f.viewportPoint, glm::vec3(0.5f, 0.5f, 100.0f));
    EXPECT_EQ(f.lightDir, glm::vec4(0.0f, 0.0f, -1.0f, 1.0f));
    EXPECT_EQ(f.scaleFix, 1.7777778f);
    EXPECT_EQ(f.invHalfScreen, glm::vec2(1.0f / 1920.0f, 1.0f / 1080.0f));
    EXPECT_EQ(f.meshCount, 3);
    // The point starts from the view's translation column, (-5, -2, 3), and goes 95 percent of the
    // distance of 100 along the light, giving (-5, -2, -92).
    EXPECT_EQ(f.worldSpacePos, -eye + 0.95f * glm::vec3(0.0f, 0.0f, -100.0f));
}

TEST_F(LensFlare, ALightSixtyDegreesOffIsInvisibleAndElementsTakeTheirInScale) {
    const glm::vec3 dir(std::sin(glm::radians(60.0f)), 0.0f, -std::cos(glm::radians(60.0f)));
    const FlarePerFrameOutData f = PerFrame(glm::mat4(1.0f), dir);
    EXPECT_EQ(f.inoutTerm, 0.0f);
    FlareElementData e{};
    e.inScale = {3.0f, 4.0f};
    e.outScale = {30.0f, 40.0f};
    const glm::uvec4 w = Instance(e);
    // Rotation keeps length, so only the length of the packed pair is compared: inScale (3, 4)
    // gives 5 x 1.7778 = 8.89, while outScale would give ten times that.
    const float len = 5.0f * f.scaleFix;
    EXPECT_NEAR(std::hypot(std::bit_cast<float>(w.x), std::bit_cast<float>(w.y)), len, 1e-4f);
}

TEST_F(LensFlare, TheScreenPointIsGlmsProjection) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int trial = 0; trial < 500; ++trial) {
        glm::mat4 rotation = glm::rotate(glm::mat4(1.0f), unit(random) * 3.0f,
                                         glm::normalize(glm::vec3(unit(random), unit(random), 1)));
        const glm::mat4 view = glm::translate(rotation, glm::vec3(unit(random) * 50.0f));
        // A light in front of the camera: its forward plus a small deviation.
        const glm::vec3 forward = -glm::vec3(glm::inverse(rotation)[2]);
        // Each component deviates by at most 0.3 from the unit forward vector, so the light stays
        // in front of the camera.
        const glm::vec3 dir = forward + 0.3f * glm::vec3(unit(random), unit(random), unit(random));
        const glm::vec4 viewport(unit(random) * 100.0f, 40.0f, 1280.0f, 720.0f);
        const FlarePerFrameOutData f = PerFrame(view, dir, viewport);
        // The reference gets the rotation without the translation, which proves that the random
        // camera position has no influence on the result.
        const glm::vec3 expected = glm::project(100.0f * glm::normalize(dir), rotation,
                                                Projection(), viewport);
        EXPECT_NEAR(f.screenPoint.x, expected.x, 1e-3f) << trial;
        EXPECT_NEAR(f.screenPoint.y, expected.y, 1e-3f) << trial;
        EXPECT_NEAR(f.viewportPoint.x, (f.screenPoint.x - viewport.x) / 1280.0f, 1e-6f);
    }
}

TEST_F(LensFlare, RotationFollowsAutoRotate) {
    PerFrame(glm::mat4(1.0f), glm::normalize(glm::vec3(0.2f, 0.1f, -1.0f)));
    const FlarePerFrameOutData f = cell.value();
    // A zero angle here would make the autoRotate cases below unable to show that the angle is
    // subtracted.
    ASSERT_NE(f.realOffset.z, 0.0f);
    EXPECT_NEAR(f.realOffset.z, std::atan2(f.realOffset.x, f.realOffset.y) * 57.29578f, 1e-4f);
    FlareElementData e{};
    // Equal in and out scales make the blend between them irrelevant, so the length is scaleFix in
    // each case and only the angle varies.
    e.inScale = e.outScale = {1.0f, 0.0f};
    const float len = f.scaleFix;
    // With autoRotate 1 the angle starts from minus realOffset.z, otherwise from 45 degrees: an
    // angle of 10 gives 55. The value 2 shows that only 1 switches the rotation on.
    for (auto [autoRotate, angle, degrees] :
         {std::tuple{0, 0.0f, 45.0f}, {0, 10.0f, 55.0f}, {1, 0.0f, -f.realOffset.z},
          {1, 5.0f, 5.0f - f.realOffset.z}, {2, 0.0f, 45.0f}}) {
        e.autoRotate = autoRotate;
        e.angle = angle;
        const glm::uvec4 w = Instance(e);
        // The product is taken in float and widened afterwards, so the angle carries float
        // rounding while sine and cosine are computed in double.
        const double r = double{degrees * 0.017453292f};
        EXPECT_NEAR(std::bit_cast<float>(w.x), len * std::sin(r), 1e-5) << autoRotate << angle;
        EXPECT_NEAR(std::bit_cast<float>(w.y), len * std::cos(r), 1e-5) << autoRotate << angle;
    }
}

TEST_F(LensFlare, WordThreeHoldsTheOffsetAndTheAtlasInEighths) {
    PerFrame(glm::mat4(1.0f), {0.0f, 0.0f, -1.0f});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Times 8 this is just under 0.5. Adding 0.5 in float rounds up to exactly 1, so the field
    // holds 1; in double the sum would stay below 1 and truncate to 0.
    const float belowSixteenth = std::nextafter(0.0625f, 0.0f);  // 2^-4 - 2^-28
    struct Case {
        glm::vec4 uv;
        float offset;
        uint32_t bits;
    };
    // The low half maps offsets from -2 to 2 onto 0 to 65535: offset 0 gives 32767.5, which rounds
    // to 0x8000. The upper half holds four nibbles of 0 to 8 eighths, so a first component of 0.25
    // puts 2 into bits 20 to 23.
    const Case cases[] = {
        {{0.25f, 0.5f, 0.5f, 1.0f}, -2.0f, 0x24240000u},
        {{0.25f, 0.5f, 0.5f, 1.0f}, 0.0f, 0x24248000u},
        {{0.25f, 0.5f, 0.5f, 1.0f}, 2.0f, 0x2424FFFFu},
        {{0.25f, 0.5f, 0.5f, 1.0f}, -3.0f, 0x24240000u},  // clamped: the atlas bits stay
        {{0.25f, 0.5f, 0.5f, 1.0f}, 3.0f, 0x2424FFFFu},
        {{0.25f, 0.5f, 0.5f, 1.0f}, nan, 0x24240000u},
        {{0.0f, nan, 0.0f, 0.0f}, -2.0f, 0x08080000u},   // NaN counts as 1
        {{belowSixteenth, 0.0f, 0.0f, 0.0f}, -2.0f, 0x00100000u},  // q adds 0.5 in float
        {{-0.5f, 0.0f, 2.0f, -1.0f}, -2.0f, 0x80000000u},           // negative 0, above 1 is 8
    };
    for (const Case& c : cases) {
        FlareElementData e{};
        e.uvMaxMin = c.uv;
        e.offset = c.offset;
        EXPECT_EQ(Instance(e).w, c.bits) << c.uv.x << " " << c.uv.y << " " << c.offset;
    }
}

TEST_F(LensFlare, EveryColourByteComesBackInWordTwo) {
    PerFrame(glm::mat4(1.0f), {0.0f, 0.0f, -1.0f});
    for (int byte = 0; byte < 256; ++byte) {
        FlareElementData e{};
        const auto b = static_cast<uint8_t>(byte);
        e.color = {b, static_cast<uint8_t>(255 - byte), b, static_cast<uint8_t>(byte / 2)};
        // The first colour byte lands in the lowest bits. For 200 the bytes are 200, 55, 200 and
        // 100, so the word is 0x64C837C8.
        const uint32_t expected = static_cast<uint32_t>(byte) |
                                  static_cast<uint32_t>(255 - byte) << 8 |
                                  static_cast<uint32_t>(byte) << 16 |
                                  static_cast<uint32_t>(byte / 2) << 24;
        ASSERT_EQ(Instance(e).z, expected) << byte;
    }
}

TEST_F(LensFlare, IndicesPastTheCountOrALightBehindKeepTheirEntries) {
    // A count of 2 in arrays of four leaves indices 2 and 3 inside the arrays but past the count.
    PerFrame(glm::mat4(1.0f), {0.0f, 0.0f, -1.0f}, kViewport, 2);
    for (int32_t i = 0; i < 4; ++i) {
        elements[i] = FlareElementData{};
        words[i] = glm::uvec4(kSentinel);
    }
    BuildLensFlareInstanceJob job{cell, elements, words};
    engine::JobSystem::Run(job, 4);
    EXPECT_NE(words[1], glm::uvec4(kSentinel));
    EXPECT_EQ(words[2], glm::uvec4(kSentinel));  // index == meshCount
    EXPECT_EQ(words[3], glm::uvec4(kSentinel));

    FlarePerFrameOutData behind = cell.value();
    // A negative depth marks the light as behind the camera, and the job then writes nothing even
    // for indices below the count.
    behind.screenPoint.z = -1.0f;
    cell.set_value(behind);
    // The first run filled this entry, so the marker must be put back before the second run can
    // prove anything.
    words[0] = glm::uvec4(kSentinel);
    engine::JobSystem::Run(job, 4);
    EXPECT_EQ(words[0], glm::uvec4(kSentinel));
}

TEST_F(LensFlare, MatchesTheScalarModelBitForBit) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    PerFrame(glm::mat4(1.0f), glm::normalize(glm::vec3(0.05f, -0.03f, -1.0f)));
    const FlarePerFrameOutData f = cell.value();
    ASSERT_GT(f.inoutTerm, 0.0f);
    for (int trial = 0; trial < 2000; ++trial) {
        FlareElementData e{};
        e.autoRotate = trial % 3 == 0 ? 1 : 0;
        // Offsets reach 2.5 and the last two atlas components 1.5, beyond the ranges the words can
        // hold, so clamping is compared with the model as well.
        e.offset = unit(random) * 2.5f;
        e.angle = unit(random) * 360.0f;
        e.inScale = {unit(random) * 50.0f, unit(random) * 50.0f};
        e.outScale = {unit(random) * 50.0f, unit(random) * 50.0f};
        e.color = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                   static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
        e.uvMaxMin = {unit(random), unit(random), unit(random) * 1.5f, unit(random) * 1.5f};
        ASSERT_EQ(Instance(e), rendertest::FlareWords(f, e)) << trial;
    }
}

}  // namespace
}  // namespace KVRS::Rendering
