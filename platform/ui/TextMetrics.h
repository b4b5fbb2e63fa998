// Size of a text under the fixed-advance font model: the widest line times the advance, and the
// line count times the line height. Rich-text tags are ordinary characters here: the toolkit
// keeps them in the text and measures them like any other character.
#pragma once

#include <string_view>

#include "platform/core/Vector2.h"

namespace engine {

class Font;

struct TextMeasure {
    const Font* font = nullptr;  // none: the text takes no space
    int fontSize = 14;
    float lineSpacing = 1.0f;
    // Width at which lines wrap (by character); 0 or less: lines never wrap.
    float wrapWidth = 0.0f;
};

class TextMetrics {
public:
    // Width of the widest line and the height of all lines, in the text's own units.
    static Vector2 Size(std::string_view text, const TextMeasure& measure);
    // Number of lines after wrapping; an empty text has none.
    static int LineCount(std::string_view text, const TextMeasure& measure);
};

}  // namespace engine
