/*
 * Measures a text by counting characters, without looking at single glyphs. Break counts the lines
 * and the widest of them, and Size scales both by the font's metrics and the font size. With an
 * advance of 5 and a wrap width of 22, ten characters fill three lines of at most 4, so the width
 * is 20.
 */
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Utf8.h"
#include "platform/ui/Font.h"

namespace engine {
namespace {

struct Lines {
    size_t widest = 0;  // characters on the widest line after wrapping
    int count = 0;
};

Lines Break(std::string_view text, const TextMeasure& m, float advance) {
    Lines lines;
    if (text.empty()) {
        return lines;
    }
    size_t perLine = 0;  // 0: no wrapping
    if (m.wrapWidth > 0.0f && advance > 0.0f) {
        const float fit = std::floor(m.wrapWidth / advance);
        // Same limits as in Text::OnPopulateMesh; change both together.
        perLine = fit < 1.0f ? 1 : (fit > 1e9f ? 0 : static_cast<size_t>(fit));
    }
    // Takes the length of one run between line feeds. An empty run still counts as a line; a
    // longer one is divided rounding up, so 10 characters at 4 per line give (10 + 3) / 4 = 3
    // lines.
    auto close = [&](size_t run) {
        if (perLine == 0 || run <= perLine) {
            lines.widest = std::max(lines.widest, run);
            ++lines.count;
            return;
        }
        lines.widest = std::max(lines.widest, perLine);
        lines.count += static_cast<int>((run + perLine - 1) / perLine);
    };
    size_t run = 0;
    for (char32_t c : DecodeUtf8(text)) {
        if (c == U'\n') {
            close(run);
            run = 0;
        } else if (c != U'\r') {
            ++run;
        }
    }
    // The last run has no line feed to close it, so a text ending in one gets an extra empty line.
    close(run);
    return lines;
}

}  // namespace

Vector2 TextMetrics::Size(std::string_view text, const TextMeasure& m) {
    if (m.font == nullptr || m.fontSize <= 0) {
        return Vector2::zero;
    }
    const float size = static_cast<float>(m.fontSize);
    const float advance = m.font->advance() * size;
    const Lines lines = Break(text, m, advance);
    return {static_cast<float>(lines.widest) * advance,
            static_cast<float>(lines.count) * m.font->lineHeight() * size * m.lineSpacing};
}

int TextMetrics::LineCount(std::string_view text, const TextMeasure& m) {
    if (m.font == nullptr || m.fontSize <= 0) {
        return 0;
    }
    return Break(text, m, m.font->advance() * static_cast<float>(m.fontSize)).count;
}

}  // namespace engine
