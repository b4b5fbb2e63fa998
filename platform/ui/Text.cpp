/*
 * Keeps the content and style of a text and turns them into quads. The setters store a value and
 * mark what depends on it dirty; a later Rebuild asks the font for the characters and then runs
 * the base rebuild. OnPopulateMesh splits the decoded text into lines, places the block in the
 * draw rect and emits the quads. The preferred sizes come from TextMetrics instead, so its
 * wrapping arithmetic and BreakLines must stay in step, or the measured height will not match the
 * lines drawn.
 */
#include "platform/ui/Text.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/VertexHelper.h"
#include "platform/core/Utf8.h"

namespace engine {

Text::Text() : font_(Font::Default()) {}

void Text::Changed() {
    SetLayoutDirty();
    SetVerticesDirty();
}

void Text::set_text(std::string text) {
    // Setting the same text again dirties nothing, so callers may assign it every frame at no
    // rebuild cost.
    if (text == text_) {
        return;
    }
    text_ = std::move(text);
    Changed();
}

void Text::set_font(std::shared_ptr<Font> font) {
    font_ = std::move(font);
    Changed();
}

void Text::set_fontSize(int size) {
    // The check comes before the write, so a refused size leaves the old one in place. 0 is
    // accepted: such a text draws nothing and measures zero.
    if (size < 0 || size > 10000) {
        throw ArgumentError("font size must lie in 0..10000");
    }
    font_size_ = size;
    Changed();
}

void Text::set_fontStyle(FontStyle style) {
    font_style_ = style;
    Changed();
}

void Text::set_lineSpacing(float spacing) {
    // A NaN or infinite spacing would spread into the preferred height and every vertex position.
    // Zero and negative values pass.
    if (!std::isfinite(spacing)) {
        throw ArgumentError("line spacing must be finite");
    }
    line_spacing_ = spacing;
    Changed();
}

void Text::set_supportRichText(bool value) {
    rich_text_ = value;
    Changed();
}

void Text::set_alignment(TextAnchor alignment) {
    alignment_ = alignment;
    // Alignment moves the quads but does not enter the preferred size, so the layout stays valid.
    SetVerticesDirty();
}

void Text::set_horizontalOverflow(HorizontalWrapMode mode) {
    horizontal_overflow_ = mode;
    Changed();
}

void Text::set_verticalOverflow(VerticalWrapMode mode) {
    vertical_overflow_ = mode;
    Changed();
}

float Text::preferredWidth() const {
    // A wrap width of 0 turns wrapping off, so the result is the width of the longest line between
    // line feeds.
    TextMeasure measure{font_.get(), font_size_, line_spacing_, 0.0f};
    return TextMetrics::Size(text_, measure).x;
}

float Text::preferredHeight() const {
    // The wrap width stays 0, meaning unwrapped, when the text overflows horizontally or has no
    // rect. Otherwise the height depends on the current rect width, which must therefore be
    // settled before this is read.
    float wrap = 0.0f;
    if (horizontal_overflow_ == HorizontalWrapMode::Wrap) {
        if (const RectTransform* rect = rectTransform()) {
            wrap = rect->rect().width;
        }
    }
    TextMeasure measure{font_.get(), font_size_, line_spacing_, wrap};
    return TextMetrics::Size(text_, measure).y;
}

void Text::Rebuild() {
    // The characters are requested before the base rebuild, so that the glyph texture has been
    // asked for them by the time the graphic is rebuilt.
    if (font_) {
        font_->RequestCharactersInTexture(text_, font_size_, font_style_);
    }
    Graphic::Rebuild();
}

Object* Text::mainTexture() const {
    return font_ ? font_->glyphTexture() : nullptr;
}

namespace {

// A half-open range of characters without its line feed. Carriage returns lie inside the range but
// not in columns, so columns can be less than end - begin.
struct Line {
    size_t begin;  // index into the decoded characters
    size_t end;
    size_t columns;
};

// The lines as TextMetrics counts them: a break at each line feed, carriage returns take no
// column, a wrapping text starts a new line after perLine columns (0: no wrapping).
std::vector<Line> BreakLines(const std::u32string& chars, size_t perLine) {
    std::vector<Line> lines;
    Line line{0, 0, 0};
    for (size_t i = 0; i < chars.size(); ++i) {
        const char32_t c = chars[i];
        if (c == U'\n') {
            line.end = i;
            lines.push_back(line);
            line = {i + 1, i + 1, 0};
            continue;
        }
        if (c == U'\r') {
            continue;
        }
        // The break waits for the character that no longer fits, so a line of exactly perLine
        // columns leaves no empty line behind it. With perLine 4, eight characters give two lines
        // and nine give three.
        if (perLine != 0 && line.columns == perLine) {
            line.end = i;
            lines.push_back(line);
            line = {i, i, 0};
        }
        ++line.columns;
    }
    // The last line is closed even when it is empty: "a" followed by a line feed gives two lines,
    // as in TextMetrics.
    line.end = chars.size();
    lines.push_back(line);
    return lines;
}

// Serves columns and rows alike: 0 keeps the start, 1 takes half the room, 2 all of it. Room is
// negative when the text is larger than the rect: 140 units centred in 100 give -20, an equal
// overhang on both sides.
float AlignOffset(int column, float room) {
    return column == 0 ? 0.0f : (column == 1 ? room / 2.0f : room);
}

}  // namespace

void Text::OnPopulateMesh(VertexHelper& vh) {
    if (!font_ || font_size_ <= 0 || text_.empty()) {
        return;
    }
    const Rect r = drawRect();
    const float size = static_cast<float>(font_size_);
    const float advance = font_->advance() * size;
    const float glyphHeight = font_->lineHeight() * size;
    const float pitch = glyphHeight * line_spacing_;
    size_t perLine = 0;
    if (horizontal_overflow_ == HorizontalWrapMode::Wrap && r.width > 0.0f && advance > 0.0f) {
        const float fit = std::floor(r.width / advance);
        // At least one character goes on a line, however narrow the rect. Beyond 1e9 columns
        // wrapping is dropped, which also keeps the cast to size_t in range. A width of 100 with
        // an advance of 7 gives 14 columns.
        perLine = fit < 1.0f ? 1 : (fit > 1e9f ? 0 : static_cast<size_t>(fit));
    }
    const std::u32string chars = DecodeUtf8(text_);
    const std::vector<Line> lines = BreakLines(chars, perLine);
    const int anchor = static_cast<int>(alignment_);
    // The anchors are numbered row by row, three to a row: MiddleRight is 5, so column 2 and row
    // 1.
    const int column = anchor % 3;  // left, centre, right
    const int row = anchor / 3;     // upper, middle, lower
    const float blockHeight = static_cast<float>(lines.size()) * pitch;
    // y grows upward, so the block hangs down from the rect's top edge and each later line lies
    // one pitch lower. Line spacing changes the pitch but not the height of a quad.
    const float top = r.yMax() - AlignOffset(row, r.height - blockHeight);
    const Color32 tint(color());
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        const float width = static_cast<float>(line.columns) * advance;
        float x = r.xMin() + AlignOffset(column, r.width - width);
        const float yMax = top - static_cast<float>(l) * pitch;
        const float yMin = yMax - glyphHeight;
        for (size_t i = line.begin; i < line.end; ++i) {
            const char32_t c = chars[i];
            if (c == U'\r') {
                continue;
            }
            if (c != U' ' && c != U'\t') {
                // Indices count from the start of the whole mesh, so the base is read before the
                // four corners are added. They run lower left, upper left, upper right, lower
                // right, and the two triangles share the diagonal from the first to the third.
                const int start = vh.currentVertCount();
                vh.AddVert(Vector3(x, yMin, 0.0f), tint, Vector4(0.0f, 0.0f));
                vh.AddVert(Vector3(x, yMax, 0.0f), tint, Vector4(0.0f, 1.0f));
                vh.AddVert(Vector3(x + advance, yMax, 0.0f), tint, Vector4(1.0f, 1.0f));
                vh.AddVert(Vector3(x + advance, yMin, 0.0f), tint, Vector4(1.0f, 0.0f));
                vh.AddTriangle(start, start + 1, start + 2);
                vh.AddTriangle(start + 2, start + 3, start);
            }
            // Blanks get no quad but still take up a column.
            x += advance;
        }
    }
}

void Text::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "Text");
    Graphic::LoadFields(fields);
    // Text, size, spacing and font go through locals and their setters, so loaded values meet the
    // same range checks and a bad one throws. Fields read before the throw stay applied.
    std::string text = text_;
    if (ui_detail::ReadString(fields, "text", text)) {
        set_text(std::move(text));
    }
    int size = font_size_;
    if (ui_detail::ReadInt(fields, "fontSize", size)) {
        set_fontSize(size);
    }
    ui_detail::ReadEnum(fields, "fontStyle", 4, font_style_);
    float spacing = line_spacing_;
    if (ui_detail::ReadFloat(fields, "lineSpacing", spacing)) {
        set_lineSpacing(spacing);
    }
    ui_detail::ReadBool(fields, "richText", rich_text_);
    ui_detail::ReadEnum(fields, "alignment", 9, alignment_);
    ui_detail::ReadEnum(fields, "horizontalOverflow", 2, horizontal_overflow_);
    ui_detail::ReadEnum(fields, "verticalOverflow", 2, vertical_overflow_);
    std::string fontName;
    if (ui_detail::ReadString(fields, "font", fontName)) {
        set_font(Font::Named(fontName));
    }
    // The style, rich-text, alignment and overflow fields were written directly, past their
    // setters, so they are marked dirty here.
    Changed();
}

nlohmann::json Text::SaveFields() const {
    nlohmann::json fields = Graphic::SaveFields();
    fields["text"] = text_;
    fields["fontSize"] = font_size_;
    fields["fontStyle"] = static_cast<int>(font_style_);
    fields["lineSpacing"] = line_spacing_;
    fields["richText"] = rich_text_;
    fields["alignment"] = static_cast<int>(alignment_);
    fields["horizontalOverflow"] = static_cast<int>(horizontal_overflow_);
    fields["verticalOverflow"] = static_cast<int>(vertical_overflow_);
    if (font_) {
        fields["font"] = font_->name();
    }
    return fields;
}

}  // namespace engine
