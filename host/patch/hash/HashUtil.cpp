/*
 * Computes MD5 texts, formats byte counts and forwards the list compares. Hashing and formatting
 * are written once in HashUtilBase, which both HashUtil classes inherit, while the compares of
 * each class only choose a variant and hand their arguments on to the shared functions in the
 * compare namespace. No state is kept between calls.
 */
#include "host/patch/hash/HashUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/patch/hash/HashCompare.h"
#include "platform/core/Utf8.h"
#include "platform/crypto/Md5.h"

namespace DramSel::CarvoskRuntime {

std::string HashUtilBase::CalcMD5(std::span<const uint8_t> source) {
    return engine::Md5Hex(source);
}

// Hashes the ASCII form of the text, not its UTF-8 bytes, so the result differs from the byte
// overload for text outside ASCII: one "é" is hashed as a single "?". Use the span overload to
// hash the raw bytes.
std::string HashUtilBase::CalcMD5(std::string_view source) {
    std::string ascii;
    ascii.reserve(source.size());
    for (const char32_t code : engine::DecodeUtf8(source)) {
        ascii.push_back(code <= 0x7F ? static_cast<char>(code) : '?');
    }
    return engine::Md5Hex(std::string_view(ascii));
}

std::string HashUtilBase::HashFile(const std::string& path) {
    return engine::Md5OfFile(path).md5;
}

std::string HashUtilBase::BytesToString(int64_t byteCount) {
    static constexpr const char* kUnits[] = {"B", "KB", "MB", "GB", "TB", "PB", "EB"};
    // Zero has no logarithm to pick a unit by, so it is answered first.
    if (byteCount == 0) {
        return "0B";
    }
    // The magnitude as a double first: the smallest value has no 64-bit negation.
    const double magnitude = std::fabs(static_cast<double>(byteCount));
    // 2^63 gives 6.3, so the index stays within the units.
    const int place =
        std::min(6, static_cast<int>(std::floor(std::log(magnitude) / std::log(1024.0))));
    // "%.1f" rounds the exact quotient half to even; std::round would round halves away.
    char number[64];
    // The unit is chosen before rounding: 1536 has place 1 and gives "1.5", while 1048575 also has
    // place 1 but rounds up to "1024.0", so its text is "1024KB", not "1MB".
    std::snprintf(number, sizeof number, "%.1f", magnitude / std::pow(1024.0, place));
    std::string text = number;
    // A whole number loses its decimal: 1023 is printed as "1023.0" and becomes "1023B".
    if (text.ends_with(".0")) {
        text.resize(text.size() - 2);
    }
    // The magnitude dropped the sign, which returns here: -1536 gives "-1.5KB".
    return (byteCount < 0 ? "-" : "") + text + kUnits[place];
}

HashListMap HashUtil::CompareNew2(const HashLines& localFileInfos, const HashLines& cacheFileInfos,
                                  const HashLines& serverFileInfos, const std::string& cachePath,
                                  HashEntries& toDelete, HashEntries& toUpdate,
                                  HashEntries& toDelAndUpdate) {
    return compare::ThreeWayCompare(compare::ThreeWay::New2, localFileInfos, cacheFileInfos,
                                    serverFileInfos, cachePath, toDelete, toUpdate, toDelAndUpdate);
}

HashListMap HashUtil::CompareNew(const HashLines& localFileInfos, const HashLines& cacheFileInfos,
                                 const HashLines& serverFileInfos, const std::string& cachePath,
                                 HashEntries& toDelete, HashEntries& toUpdate,
                                 HashEntries& toDelAndUpdate) {
    return compare::ThreeWayCompare(compare::ThreeWay::New, localFileInfos, cacheFileInfos,
                                    serverFileInfos, cachePath, toDelete, toUpdate, toDelAndUpdate);
}

HashListMap HashUtil::Compare(const HashLines& localFileInfos, const HashLines& cacheFileInfos,
                              const HashLines& serverFileInfos, const std::string& cachePath,
                              HashEntries& toDelete, HashEntries& toUpdate) {
    // Raise makes a line of fewer than three fields an error here, where the global class skips
    // it.
    return compare::TwoListCompare(compare::ShortLines::Raise, localFileInfos, cacheFileInfos,
                                   serverFileInfos, cachePath, toDelete, toUpdate);
}

}  // namespace DramSel::CarvoskRuntime

DramSel::CarvoskRuntime::HashListMap HashUtil::Compare(
    const DramSel::CarvoskRuntime::HashLines& localFileInfos,
    const DramSel::CarvoskRuntime::HashLines& cacheFileInfos,
    const DramSel::CarvoskRuntime::HashLines& serverFileInfos, const std::string& cachePath,
    DramSel::CarvoskRuntime::HashEntries& toDelete,
    DramSel::CarvoskRuntime::HashEntries& toUpdate) {
    namespace compare = DramSel::CarvoskRuntime::compare;
    return compare::TwoListCompare(compare::ShortLines::Skip, localFileInfos, cacheFileInfos,
                                   serverFileInfos, cachePath, toDelete, toUpdate);
}
