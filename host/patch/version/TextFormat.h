// The one formatter of the update road's texts (LocaleStrings and the version query's warnings):
// "{0}", "{1}", ... are replaced by the arguments' general text forms, "{{" and "}}" stand for
// single braces. Integers print in decimal; floats print as the shortest text that reads back as
// the same value (single precision for float: 39 / 45 * 100 prints "86.666664"); booleans as "True"
// and "False"; texts as they are.
#pragma once

#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace text_format {

std::string GeneralText(float value);
std::string GeneralText(double value);
std::string GeneralText(long long value);
std::string GeneralText(unsigned long long value);

template <class T>
std::string ArgumentText(const T& value) {
    if constexpr (std::is_same_v<T, float> || std::is_same_v<T, double>) {
        return GeneralText(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_enum_v<T>) {
        return ArgumentText(static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::signed_integral<T>) {
        return GeneralText(static_cast<long long>(value));
    } else if constexpr (std::unsigned_integral<T>) {
        return GeneralText(static_cast<unsigned long long>(value));
    } else {
        return std::string(std::string_view(value));
    }
}

// Throws engine::ArgumentError for a placeholder whose index has no argument, or a brace that is
// neither a placeholder nor doubled.
std::string FormatTexts(std::string_view format, const std::vector<std::string>& arguments);

}  // namespace text_format

template <class... Args>
std::string FormatText(std::string_view format, const Args&... args) {
    return text_format::FormatTexts(format, {text_format::ArgumentText(args)...});
}
