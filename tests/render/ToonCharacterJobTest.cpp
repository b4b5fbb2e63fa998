// The toon light job: the published cases, the bounded turning of the smoothed direction when
// its output is fed back, the same bits inline and on a worker, and a double-precision model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <random>

#include "host/render/UpdateToonCharacterPerCamera.h"
#include "platform/jobs/JobSystem.h"
#include "tests/render/FloatBits.h"

namespace KVRS::Rendering {
namespace {

using rendertest::Bits;
using rendertest::SameBits;

// Runs the light job on hand-made inputs and compares its output with exact values, with other
// runs bit for bit, or with a model. A test starts from DefaultIn, changes the fields it is about
// and passes them with a View matrix to Run, which builds the job, runs it and returns the single
// output element. The fixture's one-element array is shared by the runs of a test and overwritten
// by each, so results are kept as copies. The helpers Rotate, Half and Lerp rebuild the smoothing
// steps for the model test.
ToonCharacterInData DefaultIn() {
    ToonCharacterInData in{};
    in.intensity = 1.5f;
    in.lightDirTransferSpeed = 1.0f;
    in.lightClampVal = 1.0f;
    in.lightDirOffsetMutiplier = 0.25f;
    // The alpha of 0.1 differs from the intensity of 1.5, so an output w of 1.5 can only have come
    // from the intensity.
    in.color = {0.9f, 0.8f, 0.7f, 0.1f};
    in.direction = {0.3f, 0.5f, -0.8f};
    return in;
}

// A camera at the origin looking along -z turned by `yaw` degrees about y and `pitch` about x.
glm::mat4 View(float yaw, float pitch = 10.0f) {
    // glm::rotate multiplies on the right, so a point is pitched about x first and then turned
    // about y.
    glm::mat4 toWorld = glm::rotate(glm::mat4(1.0f), glm::radians(yaw), glm::vec3(0, 1, 0));
    toWorld = glm::rotate(toWorld, glm::radians(pitch), glm::vec3(1, 0, 0));
    return glm::inverse(toWorld);
}

class ToonJob : public ::testing::Test {
protected:
    void TearDown() override {
        out.Dispose();
        engine::JobSystem::SetInlineMode(false);
    }

    ToonCharacterOutData Run(const ToonCharacterInData& in, const glm::mat4& view, float aspect = 2.0f,
                             float dt = 0.02f) {
        // The projection keeps its own aspect of 2.0 whatever `aspect` is, so a test that passes
        // 1.6 changes only the terms the job derives from that argument.
        UpdateToonCharacterPerCamera job{out, in, view, Projection() * view, aspect, dt};
        engine::JobSystem::Run(job);
        return out[0];
    }
    static glm::mat4 Projection() { return glm::perspective(1.0f, 2.0f, 0.3f, 100.0f); }

    engine::NativeArray<ToonCharacterOutData> out{1, engine::Allocator::Persistent};
};

TEST_F(ToonJob, SmoothStepFormsTheFloatOfTheReciprocalRange) {
    // volatile keeps the compiler from folding the subtraction, so it happens in float at run
    // time. 0.99f - 0.98f is not exactly 0.01, and the reciprocal lands 13 float steps above 100,
    // at about 100.0001.
    volatile float from = 0.98f, to = 0.99f;
    EXPECT_EQ(Bits(1.0f / (to - from)), 0x42C8000Du);
}

TEST_F(ToonJob, CopiesColourAndAspectTerms) {
    ToonCharacterInData in = DefaultIn();
    in.overrideLightDirVS = {3.0f, 4.0f};
    const ToonCharacterOutData o = Run(in, View(20.0f), 1.6f);
    EXPECT_EQ(o.lightColor, glm::vec4(0.9f, 0.8f, 0.7f, 1.5f));
    EXPECT_EQ(o.cameraAspect, glm::vec4(1.0f / 1.6f, 1.0f, 0.0f, 0.0f));
    // With an aspect of 1.6 the reciprocal is 0.625, so x is 0.25 * 0.625 = 0.15625 while y keeps
    // the plain multiplier.
    EXPECT_EQ(o.uvOffset, glm::vec4(0.25f * (1.0f / 1.6f), 0.25f, 0.0f, 0.0f));
    // (3, 4) has length 5 and comes out normalised.
    EXPECT_EQ(o.customLightDirVS, glm::vec4(0.6f, 0.8f, 0.0f, 0.0f));
    EXPECT_EQ(o.lightDir.w, 0.0f);
    EXPECT_EQ(o.mainLightDirVS.w, 0.0f);

    // An override this short gives zero, not the unit vector (1, 0) that normalising would make of
    // it.
    in.overrideLightDirVS = {0.000001f, 0.0f};
    EXPECT_EQ(Run(in, View(20.0f)).customLightDirVS, glm::vec4(0.0f));
}

TEST_F(ToonJob, PublishedCases) {
    glm::mat4 view(1.0f);
    view[2] = glm::vec4(0.0f, 1.2f, 1.6f, 0.0f);  // V, not of unit length
    ToonCharacterInData in = DefaultIn();

    // V has length 2, so normalising it gives the (0, 0.6, 0.8) expected below.
    in.direction = glm::vec3(0.0f);  // H is V normalised
    glm::vec4 d = Run(in, view).lightDir;
    EXPECT_NEAR(d.x, 0.0f, 1e-6f);
    EXPECT_NEAR(d.y, 0.6f, 1e-6f);
    EXPECT_NEAR(d.z, 0.8f, 1e-6f);

    // Clamping the height of straight up.
    view[2] = glm::vec4(0.0f, 1.0f, 0.0f, 0.0f);
    in.direction = {0.0f, 3.0f, 0.0f};
    in.lightClampVal = 0.5f;
    // The direction has no horizontal part to stretch when y is cut to 0.5, so the result keeps
    // length 0.5 instead of 1.
    EXPECT_EQ(Run(in, view).lightDir, glm::vec4(0.0f, 0.5f, 0.0f, 0.0f));
}

TEST_F(ToonJob, ACachedDirectionShorterThanAThousandthCountsAsNone) {
    ToonCharacterInData in = DefaultIn();
    in.enableLightTransfer = true;
    const ToonCharacterOutData fresh = Run(in, View(30.0f));
    in.cachedLightDir = {0.0f, 0.0005f, 0.0f};
    const ToonCharacterOutData tiny = Run(in, View(30.0f));
    EXPECT_TRUE(SameBits(tiny.smoothLightDir, fresh.smoothLightDir));
    EXPECT_TRUE(SameBits(tiny.lightDir, fresh.lightDir));
    // This length is above the threshold, so smoothing starts from straight up and one step of
    // 0.02 does not reach the target.
    in.cachedLightDir = {0.0f, 0.002f, 0.0f};
    EXPECT_FALSE(SameBits(Run(in, View(30.0f)).smoothLightDir, fresh.smoothLightDir));
}

TEST_F(ToonJob, TheUvFlipTurnsOnlyTheProjectedY) {
    ToonCharacterInData in = DefaultIn();
    const ToonCharacterOutData plain = Run(in, View(40.0f));
    in.graphicsUVStartsAtTop = true;
    const ToonCharacterOutData flipped = Run(in, View(40.0f));
    EXPECT_TRUE(SameBits(flipped.lightDir, plain.lightDir));
    EXPECT_EQ(Bits(flipped.mainLightDirVS.x), Bits(plain.mainLightDirVS.x));
    // Negating a float changes only its sign bit, so even here the comparison can be exact.
    EXPECT_EQ(Bits(flipped.mainLightDirVS.y), Bits(-plain.mainLightDirVS.y));
    EXPECT_EQ(Bits(flipped.mainLightDirVS.z), Bits(plain.mainLightDirVS.z));
    EXPECT_NEAR(glm::length(glm::vec3(plain.mainLightDirVS)), 1.0f, 1e-6f);
}

TEST_F(ToonJob, FeedingTheSmoothedDirectionBackTurnsItAtTheGivenSpeed) {
    const float dt = 0.02f;
    ToonCharacterInData in = DefaultIn();
    in.lightDirTransferSpeed = 3.0f;
    in.enableLightTransfer = true;
    glm::vec3 previous(0.0f);
    for (int run = 0; run < 100; ++run) {
        const glm::mat4 view = View(run * 6.0f, run * 1.5f);  // turns faster than the light
        in.cachedLightDir = previous;
        const ToonCharacterOutData o = Run(in, view, 2.0f, dt);
        // The first run is fed a zero vector, which is no direction to measure a turn from.
        if (run > 0) {
            // Rounding can push the dot product of two unit vectors just past 1, where acos
            // returns NaN and the comparison below would fail.
            const float turned =
                std::acos(std::clamp(glm::dot(previous, o.smoothLightDir), -1.0f, 1.0f));
            // The speed limits half the angle, so one step may turn by 2 * 3 * 0.02 = 0.12
            // radians; 1e-4 allows for rounding.
            EXPECT_LE(turned, 2.0f * 3.0f * dt + 1e-4f) << run;
        }
        previous = o.smoothLightDir;
    }

    // Without the transfer the output is the half-way direction at once.
    in.enableLightTransfer = false;
    in.cachedLightDir = previous;
    const ToonCharacterOutData off = Run(in, View(0.0f));
    in.cachedLightDir = glm::vec3(0.0f);
    EXPECT_TRUE(SameBits(off.smoothLightDir, Run(in, View(0.0f)).smoothLightDir));
}

TEST_F(ToonJob, RunsTheSameInlineAndOnAWorker) {
    ToonCharacterInData in = DefaultIn();
    in.enableLightTransfer = true;
    in.graphicsUVStartsAtTop = true;
    in.cachedLightDir = {0.2f, 0.9f, 0.1f};
    const ToonCharacterOutData inline_ = Run(in, View(70.0f));
    // Clearing the element keeps the inline result from passing for the worker's if the job wrote
    // nothing.
    out[0] = {};
    UpdateToonCharacterPerCamera job{out, in, View(70.0f), Projection() * View(70.0f), 2.0f, 0.02f};
    // Complete must return before out[0] is read, since the worker writes to that element.
    engine::JobSystem::Schedule(job).Complete();
    const ToonCharacterOutData worker = out[0];
    EXPECT_EQ(std::memcmp(&inline_, &worker, sizeof worker), 0);
}

// The job's steps in double precision, rotations by Rodrigues' formula.
glm::dvec3 Rotate(const glm::dvec3& v, const glm::dvec3& axis, double angle) {
    // The formula holds only for an axis of unit length, which is why both callers normalise
    // theirs.
    return v * std::cos(angle) + glm::cross(axis, v) * std::sin(angle) +
           axis * glm::dot(axis, v) * (1.0 - std::cos(angle));
}
glm::dvec3 Half(const glm::dvec3& l, const glm::dvec3& v) {
    // Parallel inputs would give a zero cross product and no axis; the random directions of the
    // model test avoid that case.
    const glm::dvec3 axis = glm::normalize(glm::cross(v, l));
    return glm::normalize(Rotate(v, axis, std::acos(glm::dot(l, v)) * 0.5));
}
glm::dvec3 Lerp(const glm::dvec3& f, const glm::dvec3& t, double s) {
    const glm::dvec3 axis = glm::normalize(glm::cross(f, t));
    // Turns f towards t by at most 2s without passing it. With s = 0.02, vectors 1 radian apart
    // turn by 0.04, while vectors 0.03 apart turn by 0.03 and meet.
    return glm::normalize(Rotate(f, axis, 2.0 * std::min(std::acos(glm::dot(f, t)) * 0.5, s)));
}

TEST_F(ToonJob, AgreesWithADoublePrecisionModel) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int trial = 0; trial < 200; ++trial) {
        ToonCharacterInData in = DefaultIn();
        in.enableLightTransfer = true;
        in.lightClampVal = 0.7f;
        in.direction = {unit(random), unit(random), unit(random)};
        in.cachedLightDir = glm::normalize(glm::vec3(unit(random), unit(random), unit(random)));
        const glm::mat4 view = View(unit(random) * 180.0f, unit(random) * 60.0f);
        const ToonCharacterOutData o = Run(in, view);

        const glm::dvec3 l = glm::normalize(glm::dvec3(in.direction));
        const glm::dvec3 h = Half(l, glm::dvec3(glm::vec3(view[2])));
        const glm::dvec3 s = Lerp(glm::dvec3(in.cachedLightDir), h, 0.02);
        // A smooth step from 0.98 to 0.99: at a dot product of 0.985 t is 0.5 and the weight below
        // 0.5, so d lies midway between s and h before normalising.
        const double t = std::clamp((glm::dot(h, s) - 0.98) * 100.0, 0.0, 1.0);
        glm::dvec3 d = glm::normalize(s + (h - s) * (t * t * (3.0 - 2.0 * t)));
        const double y = std::clamp(d.y, -0.7, 0.7);
        // Stretches x and z so that the length stays 1 after the clamp. For d.y = 0.8, y is 0.7
        // and k is sqrt(0.51 / 0.36), about 1.19. The lower bound avoids a division by zero for a
        // vertical d.
        const double k = std::sqrt((1.0 - y * y) / std::max(1.0 - d.y * d.y, 0.00001));
        d = {d.x * k, y, d.z * k};
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(o.smoothLightDir[c], s[c], 2e-5) << trial;
            // The tolerance is ten times wider here because the steep step and the stretching
            // enlarge rounding errors of the smoothed direction.
            EXPECT_NEAR(o.lightDir[c], d[c], 2e-4) << trial;
        }
    }
}

}  // namespace
}  // namespace KVRS::Rendering
