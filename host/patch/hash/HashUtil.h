// The hashing and byte-count utilities in their two classes of one name: the update system's
// (DramSel::CarvoskRuntime::HashUtil, with the three-way compares of the group check) and the
// global one that the scripts see (with their two-list compare). Both share one implementation
// of the common members. Every member is static; an instance holds nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/patch/hash/HashListLine.h"
#include "host/patch/hash/HashListMap.h"

namespace DramSel::CarvoskRuntime {

using HashLines = std::vector<std::string>;
using HashEntries = std::vector<HashEntry>;

class HashUtilBase {
public:
    // 32 lower-case hexadecimal digits.
    static std::string CalcMD5(std::span<const uint8_t> source);
    static std::string CalcMD5(const std::vector<uint8_t>& source) {
        return CalcMD5(std::span<const uint8_t>(source));
    }
    // The text as ASCII: every character above U+007F (and every byte of no valid UTF-8
    // sequence) becomes one "?".
    static std::string CalcMD5(std::string_view source);
    static std::string CalcMD5(const char* source) { return CalcMD5(std::string_view(source)); }
    // Read in blocks, never whole. Throws engine::FileNotFoundError naming the path when no
    // file is there, engine::IoError when reading fails.
    static std::string HashFile(const std::string& path);
    // "0B", "1023B", "1.5KB", ... "8EB": base 1024, one decimal rounded half to even.
    static std::string BytesToString(int64_t byteCount);

protected:
    HashUtilBase() = default;
};

class HashUtil : public HashUtilBase {
public:
    HashUtil() = default;

    // The group check's three-way compare of the shipped, cached and server lines. Returns the
    // cached map unchanged; fills the three lists (emptied first) with entries of the maps.
    // Throws engine::ArgumentError for a shipped or server line of fewer than three fields.
    static HashListMap CompareNew2(const HashLines& localFileInfos, const HashLines& cacheFileInfos,
                                   const HashLines& serverFileInfos, const std::string& cachePath,
                                   HashEntries& toDelete, HashEntries& toUpdate,
                                   HashEntries& toDelAndUpdate);
    // As CompareNew2, except that a cached entry equal to the server's is kept when the shipped
    // copy matches too, and a shipped-only file that differs goes to toUpdate only.
    static HashListMap CompareNew(const HashLines& localFileInfos, const HashLines& cacheFileInfos,
                                  const HashLines& serverFileInfos, const std::string& cachePath,
                                  HashEntries& toDelete, HashEntries& toUpdate,
                                  HashEntries& toDelAndUpdate);
    // The two-list compare; every line must have three fields (an empty one included), and a
    // path may come once per list. Throws engine::ArgumentError otherwise.
    static HashListMap Compare(const HashLines& localFileInfos, const HashLines& cacheFileInfos,
                               const HashLines& serverFileInfos, const std::string& cachePath,
                               HashEntries& toDelete, HashEntries& toUpdate);
};

}  // namespace DramSel::CarvoskRuntime

class HashUtil : public DramSel::CarvoskRuntime::HashUtilBase {
public:
    HashUtil() = default;

    // The scripts' two-list compare: lines of fewer than three fields are skipped; a path that
    // comes twice in one list throws engine::ArgumentError.
    static DramSel::CarvoskRuntime::HashListMap Compare(
        const DramSel::CarvoskRuntime::HashLines& localFileInfos,
        const DramSel::CarvoskRuntime::HashLines& cacheFileInfos,
        const DramSel::CarvoskRuntime::HashLines& serverFileInfos, const std::string& cachePath,
        DramSel::CarvoskRuntime::HashEntries& toDelete,
        DramSel::CarvoskRuntime::HashEntries& toUpdate);
};
