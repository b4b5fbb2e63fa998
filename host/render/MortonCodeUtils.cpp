// MortonCodeUtils: the 3D quantisation and the cell-id comparers.
#include "host/render/MortonCodeUtils.h"

#include <cmath>

#include "platform/core/Errors.h"

namespace KVRS::Rendering {
namespace {

uint32_t Quantise10(float c) {
    // Clamping before the cast keeps it in range: 0.5 gives 512, 1.0 gives 1023, and negative or
    // NaN input gives 0.
    return static_cast<uint32_t>(std::fmin(std::fmax(c * 1024.0f, 0.0f), 1023.0f));
}

int32_t Order(uint32_t a, uint32_t b) {
    // Compared rather than subtracted, since an unsigned difference would wrap.
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

uint32_t MortonCodeUtils::morton3D(float x, float y, float z) {
    return expandBits3D(Quantise10(x)) * 4u + expandBits3D(Quantise10(y)) * 2u +
           expandBits3D(Quantise10(z));
}

int32_t MortonCodeUtils::MortonCodeComparer::Compare(uint16_t a, uint16_t b) const {
    // The ids index mortonCodes, which must cover both.
    return Order(mortonCodes[a], mortonCodes[b]);
}

template <typename Id>
MortonCodeUtils::HeightComparer<Id>::HeightComparer(int32_t height_) {
    // Checked before the conversion, as height becomes a divisor and a negative value would turn
    // into a huge unsigned one.
    if (height_ < 1) {
        throw engine::ArgumentError("height must be at least 1");
    }
    height = static_cast<uint32_t>(height_);
}

template <typename Id>
int32_t MortonCodeUtils::HeightComparer<Id>::Compare(Id a, Id b) const {
    uint32_t va = a;
    uint32_t vb = b;
    // Ids run down columns: with height 4, id 6 is column 1, row 2.
    return Order(morton2D(va / height, va % height), morton2D(vb / height, vb % height));
}

template struct MortonCodeUtils::HeightComparer<uint16_t>;
template struct MortonCodeUtils::HeightComparer<uint8_t>;
template struct MortonCodeUtils::HeightComparer<uint32_t>;

}  // namespace KVRS::Rendering
