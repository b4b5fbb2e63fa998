/*
 * Fills message templates in one left-to-right pass, so a placeholder inside an inserted text
 * stays as it is.
 */
#include "platform/lua/LuaTexts.h"

namespace engine::lua_texts {

std::string Format(std::string_view text, std::string_view a, std::string_view b) {
    std::string out;
    out.reserve(text.size() + a.size() + b.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{' && i + 2 < text.size() && text[i + 2] == '}' &&
            (text[i + 1] == '0' || text[i + 1] == '1')) {
            out += text[i + 1] == '0' ? a : b;
            // With the loop's ++i this passes all three characters.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace engine::lua_texts
