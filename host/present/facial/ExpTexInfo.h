// One texture entry of a character's expression configuration: the character (or common) name
// it belongs to, the part key, the expression index, the texture's scale and offset as the part
// material's "_BaseMap_ST" takes them, and the texture.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Vector4.h"

namespace FacialExpression {

struct ExpTexInfo {
    std::string chara;
    std::string part;
    int32_t index = 0;  // below 0: invalid
    engine::Vector4 st;
    engine::Handle<engine::Object> tex;  // may be empty

    // Character and part named, index at least 0, texture present.
    bool IsValid() const;
    bool IsValidInEditor() const { return IsValid(); }
    // `formatString` formatted with (gameMode, chara, part, index).
    std::string GetPath(std::string_view formatString, std::string_view gameMode) const;
    // `formatString` formatted with (gameMode in lower case, chara in lower case).
    std::string GetABPath(std::string_view formatString, std::string_view gameMode) const;
    // "chara:{0}, part:{1}, index:{2}, st:{3}", the vector as "(x, y, z, w)" with two decimals.
    std::string ToString() const;
};

// A composite format string ("{0}", "{1}", ...; "{{" and "}}" for the braces) with its
// arguments; ArgumentError for an argument number out of range or a malformed item.
std::string FormatComposite(std::string_view format, const std::vector<std::string>& args);

}  // namespace FacialExpression
