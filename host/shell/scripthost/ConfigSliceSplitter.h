// The prototype-boundary parser of config-data slices: a slice is a run of whole bytecode
// prototypes (each its length, then its body) with no dump header and no end byte. LuaJIT does
// not verify bytecode, so every length and count read here is checked against the bytes there
// before anything reaches its loader; the constants are checked for what the loader would turn
// into unsafe values (cdata without the FFI, number patterns that are tagged values, nil keys).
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

// Kinds of the garbage-collected constants a verified prototype may hold.
enum class GcConstant : uint8_t { Child, Table, String };

// A number constant as the loader stores it: an integer, or the two words of a double.
struct NumberConstant {
    bool isDouble = false;
    uint32_t lo = 0;  // the integer, or the double's low word
    uint32_t hi = 0;
};

// One prototype of a slice, parsed but not interpreted. Offsets are into the slice.
struct Prototype {
    size_t offset = 0;       // of its length
    size_t treeOffset = 0;   // of the first byte of its earliest child prototype (or its own)
    size_t bodyOffset = 0;   // of its flags byte, right after the length
    uint8_t flags = 0;
    uint8_t numparams = 0;
    uint8_t framesize = 0;
    uint8_t sizeuv = 0;
    size_t bcOffset = 0;     // first instruction after the implied function header
    uint32_t sizebc = 0;     // instructions in the dump (the header is not one of them)
    size_t uvOffset = 0;     // sizeuv 16-bit upvalue references
    std::vector<GcConstant> kgc;       // in dump order
    std::vector<NumberConstant> kn;
    std::vector<size_t> children;      // indexes of the child prototypes, in kgc dump order
};

struct ParsedSlice {
    std::vector<Prototype> prototypes;  // in dump order (children before their parent)
    std::vector<size_t> roots;          // indexes of the prototypes no other one claims
};

// Parses every prototype of a slice. `stripped`: the prototypes carry no debug info (the dump
// header's strip flag). Throws SliceFormatError naming the offset of the fault.
ParsedSlice ParsePrototypes(std::span<const uint8_t> slice, bool stripped);

// The root prototypes of a slice in order, each with its children. Throws as ParsePrototypes.
std::vector<RootRange> SplitRoots(std::span<const uint8_t> slice, bool stripped);
std::vector<RootRange> RootRanges(const ParsedSlice& parsed, size_t sliceSize);

}  // namespace ConfigSlice
