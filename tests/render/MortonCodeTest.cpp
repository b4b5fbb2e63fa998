// Morton encoders against BMI2 pdep, the 3D quantisation and the cell-id comparers.
#include "host/render/MortonCodeUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <ostream>
#include <vector>

#include "platform/core/Errors.h"
#include "tests/render/Bmi2.h"

namespace {

using KVRS::Rendering::MortonCodeUtils;

struct Code2DCase {
    uint32_t x, y, code;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the pair instead of the
// raw bytes of the struct.
void PrintTo(const Code2DCase& c, std::ostream* os) {
    *os << "(" << c.x << ", " << c.y << ")";
}

class Morton2DTest : public ::testing::TestWithParam<Code2DCase> {};

// Bit i of x moves to bit 2i and bit i of y to bit 2i + 1. For (3, 3), x gives 0101 and y gives
// 1010, together 15.
TEST_P(Morton2DTest, InterleavesXInTheEvenBits) {
    EXPECT_EQ(MortonCodeUtils::morton2D(GetParam().x, GetParam().y), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Table, Morton2DTest,
                         ::testing::Values(Code2DCase{0, 0, 0}, Code2DCase{1, 0, 1},
                                           Code2DCase{0, 1, 2}, Code2DCase{3, 3, 15},
                                           Code2DCase{0xFFFF, 0, 0x55555555u},
                                           Code2DCase{0, 0xFFFF, 0xAAAAAAAAu},
                                           // High bits are not cleared: x = 65,536 aliases 256.
                                           Code2DCase{0x10000, 0, 0x10000},
                                           Code2DCase{0x100, 0, 0x10000}));

TEST(MortonCodeTest, ExpandBitsAgreesWithPdepOnEveryInput) {
    // Executing pdep on a processor without BMI2 would raise an illegal instruction, so the test
    // is skipped there.
    if (!rendertest::HasBmi2()) {
        GTEST_SKIP() << "no BMI2 on this processor";
    }
    // The mask has 16 set bits, so 65,536 values cover every input it can spread; for example 3
    // becomes 5.
    for (uint32_t v = 0; v < 65536; ++v) {
        ASSERT_EQ(MortonCodeUtils::expandBits2D(v), rendertest::Pdep(v, 0x55555555u)) << v;
    }
    // This mask has ten set bits, three apart, which makes 1,024 the full input range; here 3
    // becomes 9.
    for (uint32_t v = 0; v < 1024; ++v) {
        ASSERT_EQ(MortonCodeUtils::expandBits3D(v), rendertest::Pdep(v, 0x09249249u)) << v;
    }
    // Above 16 bits the masks keep stray bits that pdep would drop.
    EXPECT_NE(MortonCodeUtils::expandBits2D(0x10000), rendertest::Pdep(0x10000, 0x55555555u));
}

TEST(MortonCodeTest, Morton3DQuantisesTheUnitCube) {
    // Each axis is held to 10 bits, so 1 and anything above it saturate at 1,023, and three full
    // axes fill 30 bits.
    EXPECT_EQ(MortonCodeUtils::morton3D(1, 1, 1), 0x3FFFFFFFu);
    EXPECT_EQ(MortonCodeUtils::morton3D(5, 2, 1e30f), 0x3FFFFFFFu);
    EXPECT_EQ(MortonCodeUtils::morton3D(-1, -0.5f, -1e30f), 0u);
    float nan = std::numeric_limits<float>::quiet_NaN();
    // Converting a NaN to an integer is undefined in C++, so it has to be turned into a number
    // before the cast; the expected result is 0.
    EXPECT_EQ(MortonCodeUtils::morton3D(nan, nan, nan), 0u);
    // Half of 1,024 is 512, which is bit 9 of its axis. Spread by three that is bit 27, and x, y
    // and z place it at bits 29, 28 and 27.
    EXPECT_EQ(MortonCodeUtils::morton3D(0.5f, 0, 0), 0x20000000u);
    EXPECT_EQ(MortonCodeUtils::morton3D(0, 0.5f, 0), 0x10000000u);
    EXPECT_EQ(MortonCodeUtils::morton3D(0, 0, 0.5f), 0x08000000u);
    // 1/1024 is the first step of each axis.
    EXPECT_EQ(MortonCodeUtils::morton3D(1.0f / 1024, 1.0f / 1024, 1.0f / 1024), 7u);
}

template <typename Comparer>
class HeightComparerTest : public ::testing::Test {};

using Comparers = ::testing::Types<MortonCodeUtils::UShortComparer, MortonCodeUtils::ByteComparer,
                                   MortonCodeUtils::UIntComparer>;
TYPED_TEST_SUITE(HeightComparerTest, Comparers);

// The primary template stays undefined, so a comparer that is not a HeightComparer fails to
// compile; the specialisation recovers its id type.
template <typename Comparer>
struct IdOf;
template <typename Id>
struct IdOf<MortonCodeUtils::HeightComparer<Id>> {
    using type = Id;
};

TYPED_TEST(HeightComparerTest, OrdersAGridInMortonOrder) {
    using Id = typename IdOf<TypeParam>::type;
    std::vector<Id> ids(16);
    std::iota(ids.begin(), ids.end(), Id{0});
    // With height 4, id / 4 supplies the even bits and id % 4 the odd ones. Id 4 has code 1 and id
    // 1 has code 2, so 4 sorts ahead of 1.
    TypeParam comparer(4);
    std::sort(ids.begin(), ids.end(), comparer);
    const std::vector<Id> expected{0, 4, 1, 5, 8, 12, 9, 13, 2, 6, 3, 7, 10, 14, 11, 15};
    EXPECT_EQ(ids, expected);
    EXPECT_EQ(comparer.Compare(5, 5), 0);
    EXPECT_EQ(comparer.Compare(4, 1), -1);
    EXPECT_EQ(comparer.Compare(1, 4), 1);
}

// The height divides the ids, so zero must be refused at construction, before a sort can use it.
TYPED_TEST(HeightComparerTest, RejectsAHeightBelowOne) {
    EXPECT_THROW(TypeParam(0), engine::ArgumentError);
    EXPECT_THROW(TypeParam(-3), engine::ArgumentError);
}

TEST(MortonCodeTest, MortonCodeComparerUsesTheStoredCodes) {
    // Codes stored per cell id, as the terrain kernels register them for a 4 x 4 grid; the last
    // entry carries a code above 2^31, which must still order last.
    engine::NativeArray<uint32_t> codes(17, engine::Allocator::Persistent);
    for (uint32_t id = 0; id < 16; ++id) {
        codes[static_cast<int32_t>(id)] = MortonCodeUtils::morton2D(id / 4, id % 4);
    }
    codes[16] = 0x80000000u;
    MortonCodeUtils::MortonCodeComparer comparer{codes};
    std::vector<uint16_t> ids(17);
    std::iota(ids.begin(), ids.end(), uint16_t{0});
    // Starting from the reverse order makes sure the sort has to move elements.
    std::reverse(ids.begin(), ids.end());
    std::sort(ids.begin(), ids.end(), comparer);
    const std::vector<uint16_t> expected{0, 4, 1, 5, 8, 12, 9, 13, 2, 6, 3, 7, 10, 14, 11, 15, 16};
    EXPECT_EQ(ids, expected);
    // Id 16 holds 0x80000000 and id 0 holds 0; read as signed, the difference would be negative
    // and the answer would flip.
    EXPECT_EQ(comparer.Compare(16, 0), 1);
    EXPECT_EQ(comparer.Compare(3, 3), 0);
    // The comparer reads this array on every call, so it is released only after the last
    // comparison.
    codes.Dispose();
}

TEST(MortonCodeTest, UIntComparerOrdersCodesAtAndAbove2To31) {
    // Column 32,768 sets bit 31 of the code; a signed difference would put it first.
    MortonCodeUtils::UIntComparer comparer(65536);
    EXPECT_EQ(comparer.Compare(32768, 1), 1);
    EXPECT_EQ(comparer.Compare(1, 32768), -1);
    // The codes are 0xFFFFFFFF and 0xBFFFFFFF, so this pair is ordered correctly with bit 31 set
    // on both sides.
    EXPECT_EQ(comparer.Compare(0xFFFFFFFFu, 0x7FFFFFFFu), 1);
}

}  // namespace
