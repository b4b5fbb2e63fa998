/*
 * Turns numbers into text and puts ready texts into a format string. The number overloads share
 * one template on std::to_chars, so their result does not depend on the locale. FormatTexts walks
 * the format once and throws at the first brace it cannot place, so a half-filled text is never
 * returned.
 */
#include "host/patch/version/TextFormat.h"

#include <charconv>
#include <cstddef>

#include "platform/core/Errors.h"

namespace text_format {
namespace {

template <class T>
std::string Shortest(T value) {
    // 64 characters are ample: a shortest-form double such as -1.7976931348623157e+308 takes 24
    // and a 64-bit integer at most 20.
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

[[noreturn]] void BadFormat(std::string_view format, const char* what) {
    throw engine::ArgumentError(std::string("Input string was not in a correct format (") + what +
                                "): " + std::string(format));
}

}  // namespace

std::string GeneralText(float value) {
    return Shortest(value);
}
std::string GeneralText(double value) {
    return Shortest(value);
}
std::string GeneralText(long long value) {
    return Shortest(value);
}
std::string GeneralText(unsigned long long value) {
    return Shortest(value);
}

std::string FormatTexts(std::string_view format, const std::vector<std::string>& arguments) {
    std::string out;
    out.reserve(format.size());
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            BadFormat(format, "a lone '}'");
        }
        if (c != '{') {
            out += c;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        std::size_t index = 0;
        const char* first = format.data() + i + 1;
        const char* last = format.data() + format.size();
        const auto [stop, error] = std::from_chars(first, last, index);
        // stop is compared with last first, so that *stop is not read past the end. "{}", "{ 0}"
        // and "{0:x}" all fail here, as only digits followed at once by '}' are accepted.
        if (error != std::errc() || stop == last || *stop != '}') {
            BadFormat(format, "a '{' without an index and '}'");
        }
        if (index >= arguments.size()) {
            BadFormat(format, "an index without an argument");
        }
        out += arguments[index];
        // Leaves i on the closing brace for the loop to step past: in "a{0}b" it goes from 1 to 3
        // and 'b' is next. The inserted argument is not scanned, so braces in it stay as they are.
        i = static_cast<std::size_t>(stop - format.data());
    }
    return out;
}

}  // namespace text_format
