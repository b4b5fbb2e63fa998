// The GPU particle buffer layout: the constants, every parameter entry through the writers and
// readers, and the raw-pointer table copy.
#include <gtest/gtest.h>

#include <vector>

#include "host/render/GPUParticleUtils.h"

namespace KVRS::Rendering {
namespace {

using U = GPUParticleUtils;

// Pins the layout that the particle writers and readers share: where a parameter sits in an
// emitter's block, measured in floats, and how many floats it takes. The literal tables are
// compared with the constants, and the emitter table also drives the write tests, which fill a
// block with a marker value, write one entry and list the floats that changed. That catches a
// wrong position as well as a spill into a neighbour, because several entries share one four-float
// slot.
struct Entry {
    const char* name;
    glm::ivec2 entry;
    int32_t offset, count;
};

// Takes the constant from U and puts the literal offset and count beside it, so a changed constant
// can't change its own expectation; the stringised name labels failures.
#define ENTRY(name, offset, count) Entry{#name, U::name, offset, count}
// Offset / 4 is the slot and offset % 4 the component: radius at 23 is slot 5, component 3, right
// behind the three floats of constantVelocity.
const Entry kEmitterEntries[] = {
    ENTRY(time, 0, 2), ENTRY(lifeRange, 2, 2), ENTRY(seeds, 4, 3), ENTRY(extrapolation, 7, 1),
    ENTRY(initialSpeedRange, 8, 2), ENTRY(convergence, 10, 1), ENTRY(linearDrag, 11, 1),
    ENTRY(inheritedPosition, 12, 3), ENTRY(viscosity, 15, 1), ENTRY(inheritedVelocity, 16, 3),
    ENTRY(emissionShape, 19, 1), ENTRY(constantVelocity, 20, 3), ENTRY(radius, 23, 1),
    ENTRY(constantForce, 24, 4), ENTRY(boxSize, 28, 4), ENTRY(edgeStart, 32, 4),
    ENTRY(edgeEnd, 36, 4), ENTRY(direction, 40, 3), ENTRY(directionType, 43, 1),
    ENTRY(color, 44, 4), ENTRY(colorMode, 48, 1), ENTRY(colorSteps, 49, 1), ENTRY(sizeMode, 50, 1),
    ENTRY(size, 51, 1), ENTRY(sizeSteps, 52, 1), ENTRY(state, 53, 1), ENTRY(emitterCount, 54, 1),
    ENTRY(currentEmitNum, 55, 1), ENTRY(rotationOverTime, 56, 32), ENTRY(sizeOverTime, 88, 32),
    ENTRY(colorOverTime, 120, 32), ENTRY(startRotation0, 152, 3), ENTRY(rotationOverLife, 155, 1),
    ENTRY(startRotation1, 156, 3), ENTRY(startSize0, 160, 3), ENTRY(sizeOverLife, 163, 1),
    ENTRY(startSize1, 164, 3), ENTRY(colorOverLife, 167, 1), ENTRY(startColor0, 168, 4),
    ENTRY(startColor1, 172, 4), ENTRY(center, 176, 3), ENTRY(enableBBox, 179, 1),
    ENTRY(extent, 180, 3)};
// deltaTime and position can both start at 0 because they belong to different parts, the common
// slots and the two slots per emitter. The other four entries fill those two slots, floats 0 to 7,
// without a gap.
const Entry kPerFrameEntries[] = {ENTRY(deltaTime, 0, 3), ENTRY(position, 0, 3),
                                  ENTRY(emitterState, 3, 1), ENTRY(velocity, 4, 3),
                                  ENTRY(perFrameConvergence, 7, 1)};
#undef ENTRY

constexpr int32_t kStride = U::ParamDataStride;
// 46 slots for each of 8 emitters: 368 slots, or 1,472 floats.
constexpr int32_t kSlots = 8 * kStride;

class ParticleLayout : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { block.Dispose(); }
    // -1 marks an untouched float; this works because the tests write no negative values.
    void Clear() {
        for (int32_t s = 0; s < kSlots; ++s) {
            block[s] = glm::vec4(-1.0f);
        }
    }
    // Floats of the block that differ from the cleared value.
    std::vector<int32_t> Written() const {
        std::vector<int32_t> floats;
        for (int32_t f = 0; f < kSlots * 4; ++f) {
            if (block[f / 4][f % 4] != -1.0f) {
                floats.push_back(f);
            }
        }
        return floats;
    }
    static std::vector<int32_t> Range(int32_t from, int32_t count) {
        std::vector<int32_t> floats;
        for (int32_t f = from; f < from + count; ++f) {
            floats.push_back(f);
        }
        return floats;
    }

    // A Persistent allocation lives until it is disposed, hence the Dispose in TearDown.
    engine::NativeArray<glm::vec4> block{kSlots, engine::Allocator::Persistent};
};

TEST_F(ParticleLayout, Constants) {
    EXPECT_EQ(U::EMITTER_COUNT, 8);
    EXPECT_EQ(U::PARTICLE_COUNT_PER_EMITTER, 64);
    EXPECT_EQ(U::TOTAL_PARTICLE_COUNT, 512);
    EXPECT_EQ(U::ParamDataStride, 46);
    EXPECT_EQ(U::ParamDataSize, 736);
    EXPECT_EQ(U::EMITTER_PER_FRAME_DATA_COMMON_STRIDE, 4);
    EXPECT_EQ(U::EMITTER_PER_FRAME_DATA_SINGLE_STRIDE, 2);
    // 4 common slots plus 2 for each of the 8 emitters; at 16 bytes a slot that makes the 320
    // bytes below.
    EXPECT_EQ(U::EMITTER_PER_FRAME_DATA_TOTAL_STRIDE, 20);
    EXPECT_EQ(U::EMITTER_PER_FRAME_DATA_TOTAL_SIZE, 320);
    EXPECT_EQ(U::BASEMAP_ATLAS_WIDTH, 2048);
    EXPECT_EQ(U::BASEMAP_WIDTH, 256);
    EXPECT_EQ(U::COPY_TEXTURE_GROUP, 8);
    EXPECT_EQ(U::INIT_TEXTURE_GROUP, 64);
}

// Floats 159 (after startRotation1) and 183 (after extent) belong to no entry.
TEST_F(ParticleLayout, EntriesMatchTheTablesAndLeaveTwoFloatsFree) {
    // Counts the entries that cover a float: 2 would reveal an overlap and 0 a gap.
    std::vector<int32_t> owner(46 * 4, 0);
    for (const Entry& e : kEmitterEntries) {
        EXPECT_EQ(e.entry, glm::ivec2(e.offset, e.count)) << e.name;
        // The narrow readers return parts of one slot, so an entry of up to four floats must not
        // straddle two: seeds covers 4 to 6, within slot 1, whereas three floats from 6 would
        // reach slot 2.
        EXPECT_TRUE(e.count > 4 || e.offset / 4 == (e.offset + e.count - 1) / 4) << e.name;
        for (int32_t f = e.offset; f < e.offset + e.count; ++f) {
            ++owner[f];
        }
    }
    for (int32_t f = 0; f < 46 * 4; ++f) {
        EXPECT_EQ(owner[f], f == 159 || f == 183 ? 0 : 1) << f;
    }
    for (const Entry& e : kPerFrameEntries) {
        EXPECT_EQ(e.entry, glm::ivec2(e.offset, e.count)) << e.name;
    }
}

TEST_F(ParticleLayout, EveryEntryRoundTripsThroughTheVectorWritersAndItsReader) {
    const glm::vec4 value(1.5f, 2.5f, 3.5f, 4.5f);
    for (const Entry& e : kEmitterEntries) {
        // First, inner and last emitter, which checks the base owner * 46 * 4 at both ends of the
        // block.
        for (int32_t owner : {0, 5, 7}) {
            SCOPED_TRACE(std::string(e.name) + " of " + std::to_string(owner));
            const int32_t c = e.offset % 4;
            // A single vector fills one slot at most, so of a 32-float table just the first four
            // floats are written.
            const int32_t n = e.count < 4 ? e.count : 4;
            for (int overload = 0; overload < 2; ++overload) {
                Clear();
                if (overload == 0) {
                    U::SetParticleParam(block.GetUnsafePtr(), owner, e.entry, value, kStride, 0);
                } else {
                    U::SetParticleParam(block.GetUnsafePtr(), owner, e.entry,
                                        engine::Vector4(1.5f, 2.5f, 3.5f, 4.5f), kStride, 0);
                }
                // Viscosity of emitter 5, for example, may change float 5 * 184 + 15 = 935 and
                // nothing else; inheritedPosition in the same slot must keep its mark.
                EXPECT_EQ(Written(), Range(owner * kStride * 4 + e.offset, n));
                const glm::vec4 slot = U::GetParticleParamsFloat4(block, e.entry, owner, kStride, 0);
                EXPECT_EQ(slot, block[owner * kStride + e.offset / 4]);  // the whole slot
                switch (n) {
                    case 1:
                        EXPECT_EQ(U::GetParticleParamsFloat1(block, e.entry, owner, kStride, 0), 1.5f);
                        break;
                    case 2:
                        EXPECT_EQ(U::GetParticleParamsFloat2(block, e.entry, owner, kStride, 0),
                                  glm::vec2(1.5f, 2.5f));
                        break;
                    case 3:
                        EXPECT_EQ(U::GetParticleParamsFloat3(block, e.entry, owner, kStride, 0),
                                  glm::vec3(1.5f, 2.5f, 3.5f));
                        break;
                    default:
                        // An entry of four or more floats has to start at a slot boundary,
                        // otherwise the whole slot couldn't equal the value.
                        EXPECT_EQ(c, 0);
                        EXPECT_EQ(slot, value);
                }
            }
        }
    }
}

TEST_F(ParticleLayout, SlotWritersCopyWholeSlotsOfLongEntriesOnly) {
    std::vector<glm::vec4> values;
    for (int32_t i = 0; i < 8; ++i) {
        // The 32 components all differ, so swapped slots or components can't pass.
        values.push_back(glm::vec4(float(i), float(i) + 0.25f, float(i) + 0.5f, float(i) + 0.75f));
    }
    auto array = engine::ManagedArray<glm::vec4>(8);
    auto list = engine::ManagedList<glm::vec4>::New(8);
    auto engineArray = engine::ManagedArray<engine::Vector4>(8);
    auto engineList = engine::ManagedList<engine::Vector4>::New(8);
    engine::NativeArray<glm::vec4> native(10, engine::Allocator::Persistent);
    for (int32_t i = 0; i < 8; ++i) {
        const glm::vec4& v = values[i];
        array[i] = v;
        list.Add(v);
        engineArray[i] = {v.x, v.y, v.z, v.w};
        engineList.Add({v.x, v.y, v.z, v.w});
        // Shifted by two, which proves that the start index 2 passed below is applied to the
        // source.
        native[i + 2] = v;
    }
    for (const Entry& e : kEmitterEntries) {
        for (int overload = 0; overload < 5; ++overload) {
            SCOPED_TRACE(std::string(e.name) + " overload " + std::to_string(overload));
            // Without fresh marks, an overload that wrote nothing would pass on the values of the
            // one before.
            Clear();
            glm::vec4* ptr = block.GetUnsafePtr();
            switch (overload) {
                case 0: U::SetParticleParam(ptr, 3, e.entry, array, kStride, 0); break;
                case 1: U::SetParticleParam(ptr, 3, e.entry, list, kStride, 0); break;
                case 2: U::SetParticleParam(ptr, 3, e.entry, engineArray, kStride, 0); break;
                case 3: U::SetParticleParam(ptr, 3, e.entry, engineList, kStride, 0); break;
                default: U::SetParticleParam(ptr, 3, e.entry, native, 2, kStride, 0);
            }
            // Fewer than four floats make no whole slot, and writing one would overwrite the
            // neighbours.
            if (e.count < 4) {
                EXPECT_TRUE(Written().empty());
                continue;
            }
            // count / 4 * 4 is 4 for color and 32 for the tables, whose 8 slots use up the 8
            // source values.
            EXPECT_EQ(Written(), Range(3 * kStride * 4 + e.offset, e.count / 4 * 4));
            for (int32_t i = 0; i < e.count / 4; ++i) {
                EXPECT_EQ(block[3 * kStride + e.offset / 4 + i], values[i]);
            }
        }
    }
    native.Dispose();
}

TEST_F(ParticleLayout, ThePointerWriterCopiesTheTwoTablesAndIgnoresTheEntry) {
    glm::vec4 tables[16];
    for (int32_t i = 0; i < 16; ++i) {
        tables[i] = glm::vec4(float(i));
    }
    // startColor1 sits in slot 43, yet the copy lands at slot 14: this overload has a fixed
    // target. Sixteen slots cover floats 56 to 119, rotationOverTime followed by sizeOverTime, so
    // for emitter 2 the write starts at slot 2 * 46 + 14 = 106.
    U::SetParticleParam(block.GetUnsafePtr(), 2, U::startColor1, tables, kStride, 0);
    EXPECT_EQ(Written(), Range((2 * kStride + 14) * 4, 64));
    EXPECT_EQ(block[2 * kStride + 14], glm::vec4(0.0f));
    EXPECT_EQ(block[2 * kStride + 29], glm::vec4(15.0f));
    // Slot 14 starts the rotationOverTime table.
    EXPECT_EQ(U::rotationOverTime.x / 4, 14);
}

}  // namespace
}  // namespace KVRS::Rendering
