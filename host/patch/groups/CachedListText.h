// Private helpers of the cached-file operations: a cached list's lines as raw text, their comma
// fields and their size fields.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets/TextFile.h"

namespace DramSel::CarvoskRuntime::cached_list {

// Every comma field, empty ones included ("a,,b" is three fields).
inline std::vector<std::string> SplitFields(std::string_view line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        const size_t comma = line.find(',', start);
        fields.emplace_back(line.substr(start, comma - start));
        if (comma == std::string_view::npos) {
            return fields;
        }
        start = comma + 1;
    }
}

// The text before the first comma.
inline std::string KeyOf(std::string_view line) {
    return std::string(line.substr(0, line.find(',')));
}

// A size field as a byte count; a text that is not one counts 0.
inline int64_t ByteCount(std::string_view text) {
    int64_t size = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
    return error == std::errc() && end == text.data() + text.size() && size > 0 ? size : 0;
}

// The sum, held at INT64_MAX rather than overflowing.
inline int64_t AddSize(int64_t total, int64_t size) {
    return size > INT64_MAX - total ? INT64_MAX : total + size;
}

// The list's non-empty lines, as every list reader skips empty ones; none when there is no
// file. Throws engine::IoError when reading fails.
inline std::optional<std::vector<std::string>> ReadLines(const std::optional<std::string>& path) {
    if (!path || !engine::IsRegularFile(*path)) {
        return std::nullopt;
    }
    std::vector<std::string> lines = engine::SplitLines(engine::ReadFileText(*path));
    std::erase(lines, std::string());
    return lines;
}

}  // namespace DramSel::CarvoskRuntime::cached_list
