#include "platform/ui/Text.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextMetrics.h"

namespace engine {

Text::Text() : font_(Font::Default()) {}

void Text::Changed() {
    SetLayoutDirty();
    SetVerticesDirty();
}

void Text::set_text(std::string text) {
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
    TextMeasure measure{font_.get(), font_size_, line_spacing_, 0.0f};
    return TextMetrics::Size(text_, measure).x;
}

float Text::preferredHeight() const {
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
    if (font_) {
        font_->RequestCharactersInTexture(text_, font_size_, font_style_);
    }
    Graphic::Rebuild();
}

void Text::FontTextureChanged() {
    SetVerticesDirty();
}

void Text::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "Text");
    Graphic::LoadFields(fields);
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
