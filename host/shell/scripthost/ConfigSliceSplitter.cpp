#include "host/shell/scripthost/ConfigSliceSplitter.h"

#include <string>

#include "host/shell/scripthost/ScriptBundleTexts.h"

namespace ConfigSlice {
namespace {

// Constant tags of the dump format (lj_bcdump.h).
constexpr uint32_t kKgcChild = 0, kKgcTab = 1, kKgcStr = 5;
constexpr uint32_t kKtabNil = 0, kKtabInt = 3, kKtabNum = 4, kKtabStr = 5;
constexpr uint8_t kMaxFrame = 250;   // LJ_MAX_SLOTS: the parser never makes a larger frame
constexpr uint8_t kMaxUpvalues = 60; // LJ_MAX_UPVAL

class Cursor {
public:
    Cursor(std::span<const uint8_t> bytes, size_t base) : bytes_(bytes), base_(base) {}

    [[noreturn]] void Fail(const char* what) const { FailAt(what, pos_); }
    [[noreturn]] void FailAt(const char* what, size_t pos) const {
        throw SliceFormatError(std::string(scriptbundle_texts::kBadSlice) + what + " at offset " +
                               std::to_string(base_ + pos));
    }
    // A constant the loader would make into an unsafe value.
    [[noreturn]] void Refuse(const char* what, size_t pos) const {
        throw SliceFormatError(std::string(scriptbundle_texts::kUnsafeBytecode) + what +
                               " at offset " + std::to_string(base_ + pos));
    }
    size_t pos() const { return pos_; }
    size_t offset() const { return base_ + pos_; }
    bool atEnd() const { return pos_ == bytes_.size(); }

    uint8_t Byte() {
        if (pos_ >= bytes_.size()) {
            Fail("truncated prototype");
        }
        return bytes_[pos_++];
    }
    // An unsigned LEB128 value of at most 32 bits.
    uint32_t Uleb() {
        uint64_t value = 0;
        for (int shift = 0;; shift += 7) {
            const uint8_t b = Byte();
            value |= uint64_t{b & 0x7fu} << shift;
            if (b < 0x80) {
                break;
            }
            if (shift >= 28) {
                Fail("overlong number");
            }
        }
        return Checked32(value);
    }
    // The first word of a number constant: a 33-bit LEB128 whose lowest bit tags a double, so
    // its fifth byte holds five bits of the 32-bit value (negative integers need all of them).
    uint32_t Uleb33(bool& isDouble) {
        uint8_t b = Byte();
        isDouble = (b & 1) != 0;
        uint64_t value = (b >> 1) & 0x3fu;
        for (int shift = 6; b >= 0x80; shift += 7) {
            if (shift > 27) {
                Fail("overlong number");
            }
            b = Byte();
            value |= uint64_t{b & 0x7fu} << shift;
        }
        return Checked32(value);
    }
    void Skip(uint64_t count) {
        if (count > bytes_.size() - pos_) {
            Fail("length beyond the prototype");
        }
        pos_ += static_cast<size_t>(count);
    }

private:
    uint32_t Checked32(uint64_t value) const {
        if (value > UINT32_MAX) {
            Fail("number out of range");
        }
        return static_cast<uint32_t>(value);
    }

    std::span<const uint8_t> bytes_;
    size_t base_;  // offset of bytes_ in the slice, for messages
    size_t pos_ = 0;
};

// A NaN pattern can carry the tag of a collectable object, so the loader's raw copy of it would
// forge a reference; the compiler never makes a NaN constant.
bool IsNaN(uint32_t lo, uint32_t hi) {
    return (hi & 0x7ff00000u) == 0x7ff00000u && ((hi & 0x000fffffu) | lo) != 0;
}

// Returns false for a nil value.
bool ReadTableValue(Cursor& in) {
    const size_t at = in.pos();
    const uint32_t tp = in.Uleb();
    if (tp >= kKtabStr) {
        in.Skip(tp - kKtabStr);
    } else if (tp == kKtabInt) {
        in.Uleb();
    } else if (tp == kKtabNum) {
        const uint32_t lo = in.Uleb();
        const uint32_t hi = in.Uleb();
        if (IsNaN(lo, hi)) {
            in.Refuse("NaN in a table constant", at);
        }
    }
    return tp != kKtabNil;
}

void ReadTable(Cursor& in) {
    const uint32_t narray = in.Uleb();
    const uint32_t nhash = in.Uleb();
    for (uint32_t j = 0; j < narray; ++j) {
        ReadTableValue(in);
    }
    for (uint32_t j = 0; j < nhash; ++j) {
        const size_t at = in.pos();
        if (!ReadTableValue(in)) {
            in.Refuse("nil key in a table constant", at);
        }
        ReadTableValue(in);
    }
}

// Reads one prototype body; its children are resolved by the caller.
Prototype ReadPrototype(Cursor& in, bool stripped, size_t lengthOffset) {
    Prototype proto;
    proto.offset = lengthOffset;
    proto.bodyOffset = in.offset();
    proto.flags = in.Byte();
    proto.numparams = in.Byte();
    proto.framesize = in.Byte();
    proto.sizeuv = in.Byte();
    const uint32_t sizekgc = in.Uleb();
    const uint32_t sizekn = in.Uleb();
    proto.sizebc = in.Uleb();
    uint32_t sizedbg = 0;
    if (!stripped) {
        sizedbg = in.Uleb();
        if (sizedbg != 0) {
            in.Uleb();  // first line
            in.Uleb();  // line count
        }
    }
    proto.bcOffset = in.offset();
    in.Skip(uint64_t{proto.sizebc} * 4);
    proto.uvOffset = in.offset();
    in.Skip(uint64_t{proto.sizeuv} * 2);
    for (uint32_t i = 0; i < sizekgc; ++i) {
        const size_t at = in.pos();
        const uint32_t tp = in.Uleb();
        if (tp >= kKgcStr) {
            in.Skip(tp - kKgcStr);
            proto.kgc.push_back(GcConstant::String);
        } else if (tp == kKgcChild) {
            proto.kgc.push_back(GcConstant::Child);
        } else if (tp == kKgcTab) {
            ReadTable(in);
            proto.kgc.push_back(GcConstant::Table);
        } else {
            // 64-bit integers and complex numbers are cdata: they need the FFI, which a config
            // dump's header never asks for.
            in.Refuse("cdata constant", at);
        }
    }
    for (uint32_t i = 0; i < sizekn; ++i) {
        const size_t at = in.pos();
        NumberConstant k;
        k.lo = in.Uleb33(k.isDouble);
        if (k.isDouble) {
            k.hi = in.Uleb();
            if (IsNaN(k.lo, k.hi)) {
                in.Refuse("NaN number constant", at);
            }
        }
        proto.kn.push_back(k);
    }
    in.Skip(sizedbg);
    if (proto.framesize > kMaxFrame) {
        in.Refuse("frame larger than any function may have", 2);
    }
    if (proto.sizeuv > kMaxUpvalues) {
        in.Refuse("more upvalues than any function may have", 3);
    }
    return proto;
}

}  // namespace

ParsedSlice ParsePrototypes(std::span<const uint8_t> slice, bool stripped) {
    ParsedSlice parsed;
    std::vector<size_t>& stack = parsed.roots;  // prototypes not yet claimed by a parent
    Cursor outer(slice, 0);
    while (!outer.atEnd()) {
        const size_t start = outer.pos();
        const uint32_t length = outer.Uleb();
        if (length == 0) {
            outer.Fail("end-of-dump byte inside the slice");
        }
        const size_t bodyStart = outer.pos();
        outer.Skip(length);
        Cursor body(slice.subspan(bodyStart, length), bodyStart);
        Prototype proto = ReadPrototype(body, stripped, start);
        if (!body.atEnd()) {
            body.Fail("prototype shorter than its length");
        }
        size_t children = 0;
        for (GcConstant kind : proto.kgc) {
            children += kind == GcConstant::Child ? 1 : 0;
        }
        if (children > stack.size()) {
            body.Fail("child prototype missing");
        }
        // The loader takes each child constant, in dump order, from the top of its stack.
        proto.treeOffset = start;
        for (size_t i = 0; i < children; ++i) {
            proto.children.push_back(stack.back());
            proto.treeOffset = parsed.prototypes[stack.back()].treeOffset;
            stack.pop_back();
        }
        stack.push_back(parsed.prototypes.size());
        parsed.prototypes.push_back(std::move(proto));
    }
    return parsed;
}

std::vector<RootRange> RootRanges(const ParsedSlice& parsed, size_t sliceSize) {
    std::vector<RootRange> ranges;
    for (size_t i = 0; i < parsed.roots.size(); ++i) {
        const size_t begin = parsed.prototypes[parsed.roots[i]].treeOffset;
        const size_t end = i + 1 < parsed.roots.size()
                               ? parsed.prototypes[parsed.roots[i + 1]].treeOffset
                               : sliceSize;
        ranges.push_back({begin, end - begin});
    }
    return ranges;
}

std::vector<RootRange> SplitRoots(std::span<const uint8_t> slice, bool stripped) {
    return RootRanges(ParsePrototypes(slice, stripped), slice.size());
}

}  // namespace ConfigSlice
