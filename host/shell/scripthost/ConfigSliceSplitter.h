// The prototype-boundary parser of config-data slices: a slice is a run of whole bytecode
// prototypes (each its length, then its body) with no dump header and no end byte. LuaJIT does
// not verify bytecode, so every length and count read here is checked against the bytes there
// before anything reaches its loader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace ConfigSlice {

struct SliceFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One root prototype with the child prototypes it refers to, as a byte range of the slice.
struct RootRange {
    size_t offset = 0;
    size_t size = 0;
};

// The root prototypes of a slice in order. `stripped`: the prototypes carry no debug info (the
// dump header's strip flag). Throws SliceFormatError naming the offset of the fault.
std::vector<RootRange> SplitRoots(std::span<const uint8_t> slice, bool stripped);

}  // namespace ConfigSlice
