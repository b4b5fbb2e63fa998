/*
 * Reads the brightness and photo messages: MessageField cuts out a field by its index, and
 * ParseSingle or ParseBoolean turns it into a value. Integers go to the download parser, so both
 * libraries' messages follow the same integer rules. Each failure is thrown, leaving the caller
 * without a half-filled message.
 */
#include "host/sdk/devicetool/ToolMessages.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "host/sdk/devicetool/ToolTexts.h"
#include "host/sdk/download/DownloadMessages.h"
#include "platform/core/Errors.h"

namespace DRToolCore {
namespace {

constexpr std::string_view kSpace = " \t\n\v\f\r";

// Text made only of white space gives an empty view, which the callers then reject as not a value.
std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only and ignores the locale, so the outcome is the same on every
        // device.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Skips index commas, then takes the text up to the next one. For "1,0.5" and index 1 the comma is
// at 0-based position 1, start becomes 2 and the field is "0.5"; index 2 throws. An empty field is
// valid: "1," has an empty field 1. The result is a view into text and must not outlive it.
std::string_view MessageField(std::string_view text, size_t index) {
    size_t start = 0;
    for (size_t i = 0; i < index; ++i) {
        const size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            throw engine::IndexOutOfRangeError();
        }
        start = comma + 1;
    }
    const size_t end = text.find(',', start);
    return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

float ParseSingle(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    // The sign is taken off by hand because from_chars accepts no leading plus. A second sign, as
    // in "+-1", is rejected below.
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Only the plain decimal form: from_chars would also take "inf", "nan" and hex digits.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string_view::npos ||
        text.front() == '+' || text.front() == '-') {
        throw engine::ArgumentError(kNotANumber);
    }
    const char* first = text.data();
    const char* last = text.data() + text.size();
    float single = 0;
    std::from_chars_result result =
        std::from_chars(first, last, single, std::chars_format::general);
    // The double tells the two range failures apart: "1e-50" fits a double and becomes 0 as a
    // float, while "1e39" is above the float maximum and throws.
    if (result.ec == std::errc::result_out_of_range) {
        // Too small rounds toward zero as the invariant culture does; too large fails.
        double wide = 0;
        result = std::from_chars(first, last, wide, std::chars_format::general);
        if (result.ec != std::errc() || std::fabs(wide) > std::numeric_limits<float>::max()) {
            throw engine::ArgumentError(kOutOfRange);
        }
        single = static_cast<float>(wide);
    }
    // from_chars stops at the first character it can't use, so "1.2.3" would pass as 1.2 without
    // the check on ptr.
    if (result.ec != std::errc() || result.ptr != last) {
        throw engine::ArgumentError(kNotANumber);
    }
    return negative ? -single : single;
}

bool ParseBoolean(std::string_view text) {
    const std::string_view trimmed = Trim(text);
    if (EqualsIgnoringCase(trimmed, "true")) {
        return true;
    }
    if (EqualsIgnoringCase(trimmed, "false")) {
        return false;
    }
    std::string message = kNotABoolean;
    // Relies on kNotABoolean containing "{0}": without it find gives npos and replace throws
    // std::out_of_range instead. The untrimmed text is shown, so stray spaces stay visible.
    message.replace(message.find("{0}"), 3, std::string(text));
    throw engine::ArgumentError(message);
}

// Fields after the second are ignored: "1,0.5,x" gives mode 1 and brightness 0.5.
BrightnessMessage ParseBrightnessMessage(std::string_view text) {
    BrightnessMessage message;
    message.mode = DRDownloadCore::ParseInt32(MessageField(text, 0));
    message.brightness = ParseSingle(MessageField(text, 1));
    return message;
}

// The message field is required even on success: "True" alone throws IndexOutOfRangeError, while
// "True," gives an empty message.
SavePhotoMessage ParseSavePhotoMessage(std::string_view text) {
    SavePhotoMessage message;
    message.isSuccess = ParseBoolean(MessageField(text, 0));
    message.msg = std::string(MessageField(text, 1));
    return message;
}

}  // namespace DRToolCore
