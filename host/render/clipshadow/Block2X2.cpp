// Block operations; the hashes multiply in unsigned arithmetic (signed overflow is undefined)
// and read the result as signed.
#include "host/render/clipshadow/Block2X2.h"

#include <algorithm>

#include "platform/core/Errors.h"
#include "platform/jobs/ContainerSafety.h"

namespace KVRS::Rendering {

namespace {

// Treats a block as four independent texels: indexing, comparison, minimum and maximum all work
// field by field in the order leftDown, leftUp, rightDown, rightUp. Both indexers pass through one
// index check, and both hashes are built from one combining step, so each pair stays consistent.
int32_t CheckedIndex(int32_t index) {
    if constexpr (engine::kContainerSafety) {
        if (index < 0 || index > 3) {
            throw engine::IndexOutOfRangeError();
        }
    }
    // The mask keeps the last two bits, so without the check 4 reads texel 0 and -1 reads texel 3.
    return index & 3;
}

uint32_t Combine(uint32_t h, uint32_t value) {
    return (h * 397u) ^ value;
}

}  // namespace

uint16_t Block2X2::operator[](int32_t index) const {
    switch (CheckedIndex(index)) {
        case 0:
            return leftDown;
        case 1:
            return leftUp;
        case 2:
            return rightDown;
        // CheckedIndex returns only 0 .. 3, so the default case stands for index 3 alone.
        default:
            return rightUp;
    }
}

uint16_t& Block2X2::operator[](int32_t index) {
    switch (CheckedIndex(index)) {
        case 0:
            return leftDown;
        case 1:
            return leftUp;
        case 2:
            return rightDown;
        default:
            return rightUp;
    }
}

// The result is a mask per texel, not an ordering: for mixed blocks both a > b and a < b can hold
// true components.
glm::bvec4 operator>(const Block2X2& a, const Block2X2& b) {
    return {a.leftDown > b.leftDown, a.leftUp > b.leftUp, a.rightDown > b.rightDown,
            a.rightUp > b.rightUp};
}

glm::bvec4 operator<(const Block2X2& a, const Block2X2& b) {
    return {a.leftDown < b.leftDown, a.leftUp < b.leftUp, a.rightDown < b.rightDown,
            a.rightUp < b.rightUp};
}

// The result can differ from both inputs, since each texel is chosen on its own: leftDown and
// leftUp of (1, 5) and (2, 3) give (1, 3).
Block2X2 Block2X2::Min(const Block2X2& a, const Block2X2& b) {
    return {std::min(a.leftDown, b.leftDown), std::min(a.leftUp, b.leftUp),
            std::min(a.rightDown, b.rightDown), std::min(a.rightUp, b.rightUp)};
}

Block2X2 Block2X2::Max(const Block2X2& a, const Block2X2& b) {
    return {std::max(a.leftDown, b.leftDown), std::max(a.leftUp, b.leftUp),
            std::max(a.rightDown, b.rightDown), std::max(a.rightUp, b.rightUp)};
}

int32_t Block2X2::GetHashCode() const {
    uint32_t h = leftDown;
    // The multiplication makes the hash depend on position: (1, 0, 0, 0) hashes to 397 * 397 * 397
    // = 62570773, but (0, 0, 0, 1) to 1.
    h = Combine(h, leftUp);
    h = Combine(h, rightDown);
    h = Combine(h, rightUp);
    return static_cast<int32_t>(h);
}

int32_t Block2X2MinMax::GetHashCode() const {
    return static_cast<int32_t>(Combine(static_cast<uint32_t>(blockMax.GetHashCode()),
                                        static_cast<uint32_t>(blockMin.GetHashCode())));
}

}  // namespace KVRS::Rendering
