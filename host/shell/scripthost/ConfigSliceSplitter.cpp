#include "host/shell/scripthost/ConfigSliceSplitter.h"

#include <string>

#include "host/shell/scripthost/ScriptBundleTexts.h"

namespace ConfigSlice {
namespace {

// Constant tags of the dump format.
constexpr uint32_t kKgcChild = 0, kKgcTab = 1, kKgcI64 = 2, kKgcU64 = 3, kKgcComplex = 4,
                   kKgcStr = 5;
constexpr uint32_t kKtabInt = 3, kKtabNum = 4, kKtabStr = 5;

class Cursor {
public:
    Cursor(std::span<const uint8_t> bytes, size_t base) : bytes_(bytes), base_(base) {}

    [[noreturn]] void Fail(const char* what) const {
        throw SliceFormatError(std::string(scriptbundle_texts::kBadSlice) + what + " at offset " +
                               std::to_string(base_ + pos_));
    }
    size_t pos() const { return pos_; }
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
        if (value > UINT32_MAX) {
            Fail("number out of range");
        }
        return static_cast<uint32_t>(value);
    }
    void Skip(uint64_t count) {
        if (count > bytes_.size() - pos_) {
            Fail("length beyond the prototype");
        }
        pos_ += static_cast<size_t>(count);
    }

private:
    std::span<const uint8_t> bytes_;
    size_t base_;  // offset of bytes_ in the slice, for messages
    size_t pos_ = 0;
};

void SkipTableKey(Cursor& in) {
    const uint32_t tp = in.Uleb();
    if (tp >= kKtabStr) {
        in.Skip(tp - kKtabStr);
    } else if (tp == kKtabInt) {
        in.Uleb();
    } else if (tp == kKtabNum) {
        in.Uleb();
        in.Uleb();
    }
}

// Walks one prototype body and returns how many child prototypes it refers to.
uint32_t WalkPrototype(Cursor& in, bool stripped) {
    in.Skip(3);  // flags, parameter count, frame size
    const uint32_t sizeuv = in.Byte();
    const uint32_t sizekgc = in.Uleb();
    const uint32_t sizekn = in.Uleb();
    const uint32_t sizebc = in.Uleb();
    uint32_t sizedbg = 0;
    if (!stripped) {
        sizedbg = in.Uleb();
        if (sizedbg != 0) {
            in.Uleb();  // first line
            in.Uleb();  // line count
        }
    }
    in.Skip(uint64_t{sizebc} * 4);
    in.Skip(uint64_t{sizeuv} * 2);
    uint32_t children = 0;
    for (uint32_t i = 0; i < sizekgc; ++i) {
        const uint32_t tp = in.Uleb();
        if (tp >= kKgcStr) {
            in.Skip(tp - kKgcStr);
        } else if (tp == kKgcChild) {
            ++children;
        } else if (tp == kKgcTab) {
            const uint32_t narray = in.Uleb();
            const uint32_t nhash = in.Uleb();
            for (uint64_t j = 0; j < uint64_t{narray} + 2 * uint64_t{nhash}; ++j) {
                SkipTableKey(in);
            }
        } else {
            const int words = (tp == kKgcComplex) ? 4 : 2;  // kKgcI64, kKgcU64: 2
            static_assert(kKgcI64 == 2 && kKgcU64 == 3);
            for (int w = 0; w < words; ++w) {
                in.Uleb();
            }
        }
    }
    for (uint32_t i = 0; i < sizekn; ++i) {
        const bool isNumber = (in.Uleb() & 1) != 0;  // the low bit of the first byte tags it
        if (isNumber) {
            in.Uleb();
        }
    }
    in.Skip(sizedbg);
    return children;
}

}  // namespace

std::vector<RootRange> SplitRoots(std::span<const uint8_t> slice, bool stripped) {
    std::vector<RootRange> stack;  // finished prototypes not yet claimed by a parent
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
        const uint32_t children = WalkPrototype(body, stripped);
        if (!body.atEnd()) {
            body.Fail("prototype shorter than its length");
        }
        if (children > stack.size()) {
            body.Fail("child prototype missing");
        }
        RootRange range{start, outer.pos() - start};
        if (children > 0) {
            range.offset = stack[stack.size() - children].offset;
            range.size = outer.pos() - range.offset;
            stack.resize(stack.size() - children);
        }
        stack.push_back(range);
    }
    return stack;
}

}  // namespace ConfigSlice
