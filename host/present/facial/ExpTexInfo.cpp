/*
 * Holds the validity test of a texture entry and builds its asset path, bundle path and log text.
 * Both paths go through FormatComposite, which replaces numbered items with arguments and throws
 * on a malformed format.
 */
#include "host/present/facial/ExpTexInfo.h"

#include "platform/core/Errors.h"

namespace FacialExpression {
namespace {

// Changes only ASCII letters, independent of the locale; bytes of multi-byte characters pass
// through untouched.
std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

}  // namespace

// Copies the format from left to right and does not scan inserted text again, so braces inside an
// argument are harmless to the parse. With the argument "x", "{{{0}}}" gives "{x}".
std::string FormatComposite(std::string_view format, const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                ++i;
                continue;
            }
            throw engine::ArgumentError("Input string was not in a correct format.");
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
        size_t end = i + 1;
        size_t number = 0;
        bool digits = false;
        // The bound stops the number long before it could overflow. "{12345678}" stops after
        // 1234567, finds '8' instead of '}' and fails as malformed.
        while (end < format.size() && format[end] >= '0' && format[end] <= '9' &&
               number < 1000000) {
            number = number * 10 + static_cast<size_t>(format[end] - '0');
            digits = true;
            ++end;
        }
        // The brace must follow the digits at once, so alignment or format suffixes such as
        // "{0:D3}" are refused.
        if (!digits || end >= format.size() || format[end] != '}') {
            throw engine::ArgumentError("Input string was not in a correct format.");
        }
        if (number >= args.size()) {
            throw engine::ArgumentError(
                "Index (zero based) must be greater than or equal to zero and less than the size "
                "of the argument list.");
        }
        out += args[number];
        i = end;
    }
    return out;
}

bool ExpTexInfo::IsValid() const {
    return !chara.empty() && !part.empty() && index >= 0 && tex.get() != nullptr;
}

// With "Vidi3Z", "Hero", "Eye" and 3, the default asset format gives
// "Assets/Vidi3Z/Character/Hero/Expression/Texture/Eye/tex_3.tga".
std::string ExpTexInfo::GetPath(std::string_view formatString, std::string_view gameMode) const {
    return FormatComposite(formatString,
                           {std::string(gameMode), chara, part, std::to_string(index)});
}

// Only items 0 and 1 exist here; a format that uses "{2}" throws.
std::string ExpTexInfo::GetABPath(std::string_view formatString, std::string_view gameMode) const {
    return FormatComposite(formatString, {Lower(gameMode), Lower(chara)});
}

std::string ExpTexInfo::ToString() const {
    return "chara:" + chara + ", part:" + part + ", index:" + std::to_string(index) +
           ", st:" + st.ToString();
}

}  // namespace FacialExpression
