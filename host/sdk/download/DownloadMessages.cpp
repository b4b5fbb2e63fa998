/*
 * Parses the download library's comma-separated messages: Split cuts the whole text once, Field
 * fetches a column with a bounds check, and ParseInteger reads the numbers. Columns are fixed by
 * position and there is no escaping, so a comma inside a path moves every later column. ParseInt32
 * also serves the device-tool messages, so a change to its rules reaches both.
 */
#include "host/sdk/download/DownloadMessages.h"

#include <charconv>
#include <limits>
#include <vector>

#include "host/sdk/download/DownloadTexts.h"
#include "platform/core/Errors.h"

namespace DRDownloadCore {
namespace {

// Gives at least one field: empty text yields one empty field, and "a," yields "a" and an empty
// one. The views point into text, so it must outlive them.
std::vector<std::string_view> Split(std::string_view text) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

std::string_view Field(const std::vector<std::string_view>& fields, size_t index) {
    if (index >= fields.size()) {
        throw engine::IndexOutOfRangeError();
    }
    return fields[index];
}

// Takes white space around, one optional sign and decimal digits; the whole remaining text must be
// the number.
template <class T>
T ParseInteger(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        throw engine::ArgumentError(kNotANumber);
    }
    text = text.substr(first, text.find_last_not_of(kSpace) - first + 1);
    // from_chars reads a minus itself but no plus, so the plus is removed first. Without the check
    // that follows, "+-5" would be read as -5.
    if (text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-') {
            throw engine::ArgumentError(kNotANumber);
        }
    }
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The limit is that of T: "2147483648" is too large for ParseInt32 but fine for ParseInt64.
    if (error == std::errc::result_out_of_range) {
        throw engine::ArgumentError(kOutOfRange);
    }
    // Catches text with a numeric start: for "12x" from_chars succeeds with 12 and leaves end at
    // the x.
    if (error != std::errc() || end != text.data() + text.size()) {
        throw engine::ArgumentError(kNotANumber);
    }
    return value;
}

}  // namespace

int32_t ParseInt32(std::string_view text) {
    return ParseInteger<int32_t>(text);
}
int64_t ParseInt64(std::string_view text) {
    return ParseInteger<int64_t>(text);
}

// Needs five fields and ignores more. With "0,a.bin,10,abc,ok" the size is 10 and msg is "ok"; a
// path "a,b.bin" would put "b.bin" in the size column and throw.
SingleTaskMessage ParseSingleTaskMessage(std::string_view text) {
    const auto fields = Split(text);
    SingleTaskMessage message;
    message.result = ParseInt32(Field(fields, 0));
    message.filePath = std::string(Field(fields, 1));
    message.size = ParseInt64(Field(fields, 2));
    message.md5 = std::string(Field(fields, 3));
    message.msg = std::string(Field(fields, 4));
    return message;
}

// A comma in msg cuts it short: "1,disk full, retry" keeps "disk full".
AllTaskMessage ParseAllTaskMessage(std::string_view text) {
    const auto fields = Split(text);
    AllTaskMessage message;
    message.result = ParseInt32(Field(fields, 0));
    message.msg = std::string(Field(fields, 1));
    return message;
}

// The offset is read as 64 bits and the three counts as 32, so a count above 2147483647 throws.
// The speed stays text and is not checked.
ProgressMessage ParseProgressMessage(std::string_view text) {
    const auto fields = Split(text);
    ProgressMessage message;
    message.currentOffset = ParseInt64(Field(fields, 0));
    message.totalCount = ParseInt32(Field(fields, 1));
    message.completedCount = ParseInt32(Field(fields, 2));
    message.failedCount = ParseInt32(Field(fields, 3));
    message.speed = std::string(Field(fields, 4));
    return message;
}

}  // namespace DRDownloadCore
