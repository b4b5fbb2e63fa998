// The GPU particle jobs run inline: the counter reset, and the update's states, deaths, spawn
// budgets and alive list.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "platform/jobs/JobSystem.h"
#include "tests/render/ParticleFixture.h"

namespace KVRS::Rendering {
namespace {

using rendertest::SameRecord;
using U = GPUParticleUtils;

// Runs the particle jobs inline, one index after another, so counters and list order are
// repeatable. The fixture builds eight emitters with 64 dead particles apiece; a test changes
// parameters, frame values or particles, runs the update, then reads the particle records and the
// shared counter buffer. Word 1 of that buffer counts the alive list, words 5 to 12 count the
// claims per emitter, and the list starts at word 13. Expected records come from the fixture's
// Moved and Spawned, which depend on the current parameters.
class ParticleJobs : public ::testing::Test {
protected:
    void SetUp() override {
        b = std::make_unique<rendertest::ParticleBuffers>();
        b->ResetCounters();
        b->SetDeltaTime({0.5f, 0.3f, 0.0f});
        for (int32_t e = 0; e < 8; ++e) {
            b->Emitter(e, 0.0f);
        }
        for (int32_t i = 0; i < 512; ++i) {
            GPUParticleInstance p{};
            p.emitterInd = static_cast<uint32_t>(i / 64);
            p.position = {0.1f * float(i % 7), 0.2f, -0.3f};
            p.velocity = {1.0f, 0.5f, 0.0f};
            // x is the age and y the lifetime: with the frame step of 0.5 a revived particle
            // reaches 1.5 of 5 and outlives one run.
            p.life = {1.0f, 5.0f};
            p.color = glm::vec4(0.5f);
            p.alive = false;
            b->particles[i] = p;
        }
    }
    void Run(int32_t length = 512) {
        EmittersUpdateJob job = b->Job();
        engine::JobSystem::Run(job, length);
    }
    int32_t AliveOf(int32_t emitter) const {
        int32_t alive = 0;
        for (int32_t i = emitter * 64; i < emitter * 64 + 64; ++i) {
            alive += b->particles[i].alive ? 1 : 0;
        }
        return alive;
    }

    std::unique_ptr<rendertest::ParticleBuffers> b;
};

TEST_F(ParticleJobs, InitResetsTheCounterBuffer) {
    // The words start with stale values, so one that the job fails to write shows up.
    for (int32_t w = 0; w < 525; ++w) {
        b->counter[w] = 77;
    }
    ParticlesInitJob init{b->counter};
    engine::JobSystem::Run(init, 600);  // 512 and above change nothing
    EXPECT_EQ(b->counter[0], 6u);
    for (int32_t w = 1; w <= 12; ++w) {
        EXPECT_EQ(b->counter[w], 0u) << w;
    }
    // The 512 list entries fill words 13 to 524. The value 512 is one past the last particle
    // index, so an unused entry can't be mistaken for a particle.
    for (int32_t w = 13; w < 525; ++w) {
        EXPECT_EQ(b->counter[w], 512u) << w;
    }
}

TEST_F(ParticleJobs, IndicesPastThePoolAndForeignEmittersChangeNothing) {
    GPUParticleInstance foreign = b->particles[3];
    // Emitters run from 0 to 7, so 8 is the first index outside and must not be used to look up
    // parameters.
    foreign.emitterInd = 8;
    foreign.alive = true;
    b->particles[3] = foreign;
    // The count is above zero, so untouched counters don't merely reflect an emitter with nothing
    // to spawn.
    b->Emitter(0, 100.0f);
    EmittersUpdateJob job = b->Job();
    job.Execute(512);
    job.Execute(3);
    EXPECT_TRUE(SameRecord(b->particles[3], foreign));
    EXPECT_EQ(b->particles[3].emitterInd, 8u);
    for (int32_t w = 1; w < 13; ++w) {
        EXPECT_EQ(b->counter[w], 0u) << w;
    }
}

TEST_F(ParticleJobs, EachStateTreatsItsParticles) {
    // Emitter 0 off, 1 emitting with a budget of 2, 2 active with no budget, 3 NaN state.
    b->SetFrame(0, U::emitterState, glm::vec4(0.0f));
    b->SetFrame(1, U::emitterState, glm::vec4(2.0f));
    b->Emitter(1, 1.0f);  // resets the state to 1 ...
    b->SetFrame(1, U::emitterState, glm::vec4(2.0f));
    b->SetFrame(3, U::emitterState, glm::vec4(std::numeric_limits<float>::quiet_NaN()));
    for (int32_t i = 0; i < 256; ++i) {
        b->particles[i].alive = true;
    }
    const GPUParticleInstance off = b->particles[5];
    const GPUParticleInstance active = b->particles[130];
    const GPUParticleInstance nanState = b->particles[200];
    Run();

    EXPECT_EQ(AliveOf(0), 0);
    GPUParticleInstance dead = off;
    dead.alive = false;
    EXPECT_TRUE(SameRecord(b->particles[5], dead));  // unmoved

    // Emitting: every particle counts as dead; one wins the one slot, the rest stay dead.
    EXPECT_EQ(AliveOf(1), 1);
    EXPECT_TRUE(SameRecord(b->particles[64], b->Spawned(b->particles[64], 64)));
    EXPECT_FALSE(b->particles[65].alive);
    // A claim is counted whether or not it fits the budget, so this word can exceed the number of
    // spawns.
    EXPECT_EQ(b->counter[5 + 1], 64u);  // every particle of the emitter claimed

    EXPECT_TRUE(SameRecord(b->particles[130], b->Moved(active)));
    EXPECT_TRUE(SameRecord(b->particles[200], nanState));  // any other state: kept, not moved

    // The alive list: the 64 active, the 64 of the NaN state and the one spawn.
    EXPECT_EQ(b->counter[1], 129u);
    std::vector<int32_t> listed;
    for (uint32_t n = 0; n < b->counter[1]; ++n) {
        listed.push_back(static_cast<int32_t>(b->counter[13 + n]));
    }
    // 64 comes first because the inline run reaches emitter 1 before emitters 2 and 3; particles
    // 65 to 127 got no slot and are not listed.
    std::vector<int32_t> expected{64};
    for (int32_t i = 128; i < 256; ++i) {
        expected.push_back(i);
    }
    EXPECT_EQ(listed, expected);  // inline: in index order
    // Still the value from the reset: 129 entries end at word 141, and nothing is written behind
    // them.
    EXPECT_EQ(b->counter[13 + 129], 512u);
}

TEST_F(ParticleJobs, DeathsAtTheEndOfLifeAndOutsideTheBox) {
    b->Set(0, U::enableBBox, glm::vec4(1.0f));
    b->Set(0, U::extent, {1.0f, 2.0f, 3.0f, 0.0f});
    struct Case {
        glm::vec3 position;
        glm::vec2 life;
        bool survives;
    };
    // The age limit is strict and the box limit is not: 4.25 + 0.5 = 4.75 stays below 5, while a
    // position equal to the extent counts as inside.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.0f}, {4.5f, 5.0f}, false},  // age + step equals the lifetime
        {{0.0f, 0.0f, 0.0f}, {4.25f, 5.0f}, true},
        {{1.0f, -2.0f, 3.0f}, {0.0f, 5.0f}, true},  // on the box faces
        {{0.0f, 2.0001f, 0.0f}, {0.0f, 5.0f}, false},
    };
    for (int32_t k = 0; k < 4; ++k) {
        GPUParticleInstance& p = b->particles[k];
        p.alive = true;
        p.position = cases[k].position;
        p.life = cases[k].life;
    }
    // Emitter 0 keeps its count of 0 from SetUp, so a particle that dies here can't be respawned
    // in the same call and hide its death.
    EmittersUpdateJob job = b->Job();
    for (int32_t k = 0; k < 4; ++k) {
        job.Execute(k);
        EXPECT_EQ(b->particles[k].alive, cases[k].survives) << k;
    }
}

TEST_F(ParticleJobs, SpawnBudgets) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float emitterCount;  // times the frame step 0.5
        int32_t spawned;
    };
    // The budget is the count times 0.5: 5 gives 2.5 and admits 3 particles, 200 gives 100 but the
    // emitter has just 64. Negative and NaN counts admit none, and 1e30 has to end at 64 although
    // it is far beyond the integer range.
    for (const Case& c : {Case{0.0f, 0}, {2.0f, 1}, {5.0f, 3}, {200.0f, 64}, {-2.0f, 0},
                          {nan, 0}, {1e30f, 64}}) {
        // Fresh buffers for each case; particles and counters left by the last one would change
        // the result.
        SetUp();
        b->Set(2, U::emitterCount, glm::vec4(c.emitterCount));
        Run();
        EXPECT_EQ(AliveOf(2), c.spawned) << c.emitterCount;
        // The other emitters have a count of 0, so the whole list consists of emitter 2's spawns.
        EXPECT_EQ(b->counter[1], static_cast<uint32_t>(c.spawned));
    }
}

TEST_F(ParticleJobs, SpawnsDrawFromTheSeedsInTheFourOrders) {
    b->Emitter(4, 1.0f);
    Run();
    const GPUParticleInstance& p = b->particles[256];
    ASSERT_TRUE(p.alive);
    // The divisor is the particle index plus one, 256 + 1. The draws below pass the three
    // quotients to rand in different orders, which is what makes them differ.
    const glm::vec3 s = b->Param3(4, U::seeds) / 257.0f;
    using M = GPUParticleMathExtension;
    // Sizes and colours run from 0 to 1, so they show the draws.
    EXPECT_EQ(p.size, glm::vec3(M::rand(s.x, s.y, s.z), M::rand(s.y, s.z, s.x), M::rand(s.z, s.x, s.y)));
    EXPECT_EQ(p.color.w, M::rand(s.z, s.y, s.x));
    EXPECT_EQ(p.life.x, 0.0f);
    EXPECT_TRUE(SameRecord(p, b->Spawned(b->particles[256], 256)));
}

TEST_F(ParticleJobs, ShapesAndDirectionTypes) {
    b->Emitter(5, 1.0f);
    b->Set(5, U::emissionShape, glm::vec4(0.0f));  // sphere of radius 2
    b->Set(5, U::directionType, glm::vec4(1.0f));
    b->SetDeltaTime({0.5f, 0.0f, 0.0f});  // no inherited velocity
    Run();
    GPUParticleInstance p = b->particles[320];
    ASSERT_TRUE(p.alive);
    EXPECT_EQ(p.velocity, glm::vec3(0.0f, 1.0f, 0.0f));  // the direction, not scaled
    EXPECT_LE(glm::length(p.position - b->Frame3(5, U::position)), 2.0f + 1e-5f);

    SetUp();
    b->Emitter(5, 1.0f);
    b->Set(5, U::emissionShape, glm::vec4(7.0f));  // no shape: the old position
    b->Set(5, U::directionType, glm::vec4(0.0f));
    b->SetDeltaTime({0.5f, 0.0f, 0.0f});
    // SetUp gave this particle (0.5, 0.2, -0.3), as 320 % 7 is 5. Direction type 0 starts along
    // the offset, and plainly normalising a zero offset would give NaN, so the velocity has to
    // come out as zero.
    b->particles[320].position = glm::vec3(0.0f);  // an offset of zero length
    Run();
    p = b->particles[320];
    ASSERT_TRUE(p.alive);
    EXPECT_EQ(p.position, b->Frame3(5, U::position));
    EXPECT_EQ(p.velocity, glm::vec3(0.0f));  // no direction to start along

    SetUp();
    b->Emitter(5, 1.0f);
    // NaN compares equal to no direction type, so the spawn ends up with a zero velocity.
    b->Set(5, U::directionType, glm::vec4(std::numeric_limits<float>::quiet_NaN()));
    b->SetDeltaTime({0.5f, 0.0f, 0.0f});
    Run();
    EXPECT_EQ(b->particles[320].velocity, glm::vec3(0.0f));
}

TEST_F(ParticleJobs, AllAliveFillTheListAndNoneAliveLeaveIt) {
    for (int32_t i = 0; i < 512; ++i) {
        b->particles[i].alive = true;
        // With a lifetime of 100 and a step of 0.5 no particle dies, so the list must take its
        // full 512 entries.
        b->particles[i].life = {0.0f, 100.0f};
    }
    Run();
    EXPECT_EQ(b->counter[1], 512u);
    for (int32_t n = 0; n < 512; ++n) {
        EXPECT_EQ(b->counter[13 + n], static_cast<uint32_t>(n));
    }

    SetUp();
    // These marks survive the run: the job doesn't clear old entries when nothing is alive, so a
    // reader has to stop at counter[1].
    for (int32_t n = 0; n < 512; ++n) {
        b->counter[13 + n] = 1000u + n;
    }
    Run();
    EXPECT_EQ(b->counter[1], 0u);
    for (int32_t n = 0; n < 512; ++n) {
        ASSERT_EQ(b->counter[13 + n], 1000u + n);
    }
}

TEST_F(ParticleJobs, ViscosityPullsTowardTheNoise) {
    b->particles[10].alive = true;
    const GPUParticleInstance before = b->particles[10];
    b->Set(0, U::viscosity, glm::vec4(0.8f));
    // Length 11 covers indices 0 to 10, so particle 10 is the last one updated.
    Run(11);
    const GPUParticleInstance moved = b->Moved(before);
    EXPECT_TRUE(SameRecord(b->particles[10], moved));
    // Moved uses the current parameters. Recomputing with viscosity 0 must give another record,
    // otherwise the match above would hold even if the viscosity were ignored.
    b->Set(0, U::viscosity, glm::vec4(0.0f));
    EXPECT_FALSE(SameRecord(moved, b->Moved(before)));
}

}  // namespace
}  // namespace KVRS::Rendering
