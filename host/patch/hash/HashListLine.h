// One line of a group's hash list, "path,size,md5": the fields are kept as exact strings (no
// quoting, no trimming). Entries are shared: the compare's lists hold the very entries its maps
// hold, so callers may test entries for identity.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace DramSel::CarvoskRuntime {

struct HashListLine {
    std::string path;
    std::string size;  // decimal byte count
    std::string md5;   // 32 lower-case hexadecimal digits

    // The three fields joined by "," (no line end).
    std::string ToText() const;
};

using HashEntry = std::shared_ptr<const HashListLine>;

// The fields of a line split at ",": how many there are, and the first three of them.
struct HashLineFields {
    std::size_t count = 0;
    std::string_view field[3];

    static HashLineFields Split(std::string_view line);
    // A new entry of the first three fields; only when count >= 3.
    HashEntry ToEntry() const;
};

}  // namespace DramSel::CarvoskRuntime
