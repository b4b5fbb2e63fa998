// The prototype-boundary parser of config-data slices (no loading): either a clean refusal or
// root ranges that tile the slice in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "host/shell/scripthost/ConfigSliceSplitter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool stripped = (data[0] & 1) != 0;  // the first byte picks the dump's strip flag
    const std::span<const uint8_t> slice(data + 1, size - 1);
    try {
        size_t next = 0;
        for (const auto& root : ConfigSlice::SplitRoots(slice, stripped)) {
            if (root.offset != next || root.size == 0) {
                std::abort();
            }
            next = root.offset + root.size;
        }
        if (next != slice.size()) {
            std::abort();
        }
    } catch (const ConfigSlice::SliceFormatError&) {
    }
    return 0;
}
