// The lens flare and GPU particle kernels scheduled over several workers (also run under
// ThreadSanitizer): the same words as the scalar models, a valid alive list and spawn counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/ext/matrix_clip_space.hpp>
#include <memory>
#include <random>
#include <vector>

#include "host/render/LensFlareJobs.h"
#include "platform/jobs/JobSystem.h"
#include "tests/render/FlareReference.h"
#include "tests/render/ParticleFixture.h"

namespace KVRS::Rendering {
namespace {

using U = GPUParticleUtils;

// Schedules the flare and particle kernels with up to eight workers and compares the buffers they
// fill with scalar models, one element at a time. The bool parameter chooses inline or worker
// execution; SetUp and TearDown switch it globally around each test. Both tests chain a first job
// into a parallel one through its handle and complete the last handle before reading results,
// since the jobs write straight into the shared buffers.
class KernelThreads : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        engine::JobSystem::SetInlineMode(GetParam());
        engine::JobSystem::SetMaxWorkers(8);
    }
    void TearDown() override {
        // These settings are static and outlive the fixture, so without the reset later tests in
        // the same process would inherit them.
        engine::JobSystem::SetMaxWorkers(0);
        engine::JobSystem::SetInlineMode(false);
    }
};

TEST_P(KernelThreads, FlareInstancesMatchTheScalarModel) {
    constexpr int32_t kCount = 4096;
    std::mt19937 random(21);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    NativeStrut<FlarePerFrameOutData> cell(engine::Allocator::Persistent,
                                           engine::MemoryOptions::ClearMemory);
    engine::NativeArray<FlareElementData> elements(kCount, engine::Allocator::TempJob);
    // The eight extra entries lie past the element count; they are filled with 7 and must still
    // hold 7 after the run.
    engine::NativeArray<glm::uvec4> words(kCount + 8, engine::Allocator::TempJob);
    for (int32_t i = 0; i < kCount; ++i) {
        FlareElementData& e = elements[i];
        e.autoRotate = i % 2;
        e.offset = unit(random) * 2.0f;
        e.angle = unit(random) * 180.0f;
        e.inScale = {unit(random) * 64.0f, unit(random) * 64.0f};
        e.outScale = {unit(random) * 64.0f, unit(random) * 64.0f};
        e.color = {static_cast<uint8_t>(random()), static_cast<uint8_t>(random()),
                   static_cast<uint8_t>(random()), static_cast<uint8_t>(random())};
        e.uvMaxMin = {unit(random), unit(random), unit(random), unit(random)};
    }
    for (int32_t i = 0; i < kCount + 8; ++i) {
        words[i] = glm::uvec4(7u);
    }
    const glm::mat4 projection = glm::perspective(1.0f, 16.0f / 9.0f, 0.3f, 500.0f);
    BuildLensFlarePerFrameJob perFrame{{0.0f, 0.0f, 1600.0f, 900.0f}, glm::mat4(1.0f), projection,
                                       {kCount, 500.0f, {0.1f, 0.05f, -1.0f}}, cell};
    BuildLensFlareInstanceJob instances{cell, elements, words};
    engine::JobHandle frame = engine::JobSystem::Schedule(perFrame);
    // The instance job reads the record that the per-frame job writes into cell, so it has to wait
    // for that handle; otherwise a worker could see the cleared record.
    engine::JobSystem::ScheduleParallelFor(instances, kCount + 8, 64, frame).Complete();

    // The scalar model is fed the record the job produced, so this comparison covers the instance
    // stage only.
    const FlarePerFrameOutData f = cell.value();
    EXPECT_GT(f.inoutTerm, 0.0f);
    for (int32_t i = 0; i < kCount; ++i) {
        ASSERT_EQ(words[i], rendertest::FlareWords(f, elements[i])) << i;
    }
    for (int32_t i = kCount; i < kCount + 8; ++i) {
        EXPECT_EQ(words[i], glm::uvec4(7u));
    }
    cell.Dispose();
    elements.Dispose();
    words.Dispose();
}

TEST_P(KernelThreads, AParticlePassMatchesTheScalarModel) {
    auto b = std::make_unique<rendertest::ParticleBuffers>();
    b->SetDeltaTime({0.25f, 0.5f, 0.0f});
    const float budgets[8] = {0.0f, 3.0f, 200.0f, 10.0f, 64.0f, 1.0f, 500.0f, 30.0f};
    std::mt19937 random(4);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int32_t e = 0; e < 8; ++e) {
        // The expected budget below is 0.25 x 2 x 2 times the table value, so each entry reads
        // directly as particles per pass: 3 allows 3 spawns.
        b->Emitter(e, budgets[e] * 2.0f);  // the step here is 0.25
        b->Set(e, U::viscosity, glm::vec4(e % 2 == 0 ? 0.6f : 0.0f));
    }
    // With this state none of emitter 6's particles move, so all 64 of its slots count as dead and
    // its budget of 500 refills every one.
    b->SetFrame(6, U::emitterState, glm::vec4(2.0f));
    for (int32_t i = 0; i < 512; ++i) {
        GPUParticleInstance p{};
        p.emitterInd = static_cast<uint32_t>(i / 64);
        p.alive = random() % 3 != 0;
        p.position = {unit(random), unit(random), unit(random)};
        p.velocity = {unit(random), unit(random), unit(random)};
        // Ages run from 0 to 10 against a lifetime of 10, so a few live particles expire within
        // the step: 9.8 + 0.25 is no longer below 10.
        p.life = {std::fabs(unit(random)) * 10.0f, 10.0f};
        b->particles[i] = p;
    }
    // The pass updates particles in place, so the input is copied first for the models to start
    // from.
    std::vector<GPUParticleInstance> before(512);
    for (int32_t i = 0; i < 512; ++i) {
        before[i] = b->particles[i];
    }
    engine::JobHandle reset =
        engine::JobSystem::ScheduleParallelFor(ParticlesInitJob{b->counter}, 512, 32);
    engine::JobSystem::ScheduleParallelFor(b->Job(), 512, 8, reset).Complete();

    std::vector<int32_t> alive;
    int32_t spawned[8] = {};
    int32_t dead[8] = {};
    for (int32_t i = 0; i < 512; ++i) {
        const GPUParticleInstance& p = b->particles[i];
        const int32_t e = i / 64;
        const float h = 0.25f;
        const bool moves = e != 6 && before[i].alive && before[i].life.x + h < before[i].life.y;
        if (moves) {
            ASSERT_TRUE(rendertest::SameRecord(p, b->Moved(before[i]))) << i;
        } else {
            // Slots that were dead already and those that expire in this pass count alike, because
            // both can be refilled in the same pass.
            ++dead[e];
            if (p.alive) {
                ++spawned[e];
                ASSERT_TRUE(rendertest::SameRecord(p, b->Spawned(before[i], i))) << i;
            } else {
                GPUParticleInstance unchanged = before[i];
                unchanged.alive = false;
                ASSERT_TRUE(rendertest::SameRecord(p, unchanged)) << i;
            }
        }
        if (p.alive) {
            alive.push_back(i);
        }
    }
    for (int32_t e = 0; e < 8; ++e) {
        const int32_t budget = static_cast<int32_t>(std::ceil(0.25f * budgets[e] * 2.0f * 2.0f));
        // Spawning stops at whichever runs out first: the 64 slots, the budget or the dead slots.
        EXPECT_EQ(spawned[e], std::min({64, budget, dead[e]})) << e;
    }
    ASSERT_EQ(b->counter[1], alive.size());
    std::vector<int32_t> listed;
    for (uint32_t n = 0; n < b->counter[1]; ++n) {
        listed.push_back(static_cast<int32_t>(b->counter[13 + n]));
    }
    // Workers append in no fixed order, so the list is sorted; equality with the ascending indices
    // then shows that each live particle is listed exactly once.
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, alive);
}

INSTANTIATE_TEST_SUITE_P(InlineAndOnWorkers, KernelThreads, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Inline" : "Workers"; });

}  // namespace
}  // namespace KVRS::Rendering
