// A text element: content (rich-text tags stay part of it), colour, font and size, with its
// preferred size under the fixed-advance font model. Rebuilding renders its characters into the
// font's glyph texture.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/TextAnchor.h"

namespace engine {

enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

class Text : public Graphic {
public:
    Text();

    const std::string& text() const { return text_; }
    // A change marks the layout and the vertices dirty.
    void set_text(std::string text);
    const std::shared_ptr<Font>& font() const { return font_; }
    void set_font(std::shared_ptr<Font> font);
    int fontSize() const { return font_size_; }
    void set_fontSize(int size);
    FontStyle fontStyle() const { return font_style_; }
    void set_fontStyle(FontStyle style);
    float lineSpacing() const { return line_spacing_; }
    void set_lineSpacing(float spacing);
    bool supportRichText() const { return rich_text_; }
    void set_supportRichText(bool value);
    TextAnchor alignment() const { return alignment_; }
    void set_alignment(TextAnchor alignment);
    HorizontalWrapMode horizontalOverflow() const { return horizontal_overflow_; }
    void set_horizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode verticalOverflow() const { return vertical_overflow_; }
    void set_verticalOverflow(VerticalWrapMode mode);

    // Width of the widest line, unwrapped.
    float preferredWidth() const;
    // Height of all lines, wrapped at the rect's width when the text wraps.
    float preferredHeight() const;

    void Rebuild() override;
    // The font's glyph texture (none without a font).
    Object* mainTexture() const override;

    // Graphic fields plus "text", "fontSize", "fontStyle" (0..3), "lineSpacing", "richText",
    // "alignment" (0..8), "horizontalOverflow" (0..1), "verticalOverflow" (0..1), "font" (name).
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    // One quad per character but blanks (space, tab, line break), placed by the fixed-advance
    // model: lines wrap by character at the rect's width when the text wraps, each line aligned
    // in the rect and the block of lines likewise; rich-text tags are characters like any other.
    // Texture coordinates 0 to 1 on every quad.
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    void Changed();

    std::string text_;
    std::shared_ptr<Font> font_;
    int font_size_ = 14;
    FontStyle font_style_ = FontStyle::Normal;
    float line_spacing_ = 1.0f;
    bool rich_text_ = true;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontal_overflow_ = HorizontalWrapMode::Wrap;
    VerticalWrapMode vertical_overflow_ = VerticalWrapMode::Truncate;
};

}  // namespace engine
