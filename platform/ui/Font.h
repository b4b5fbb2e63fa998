// Dynamic font of the headless toolkit. Nothing is drawn, so a font is a metric model (every
// character advances by the same fraction of the font size, every line is the same fraction
// high) plus the set of characters rendered into its glyph texture, with the notices the engine
// raises when that texture is rebuilt.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Callback.h"
#include "platform/core/Object.h"
#include "platform/render/Texture2D.h"

namespace engine {

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

class Font : public Object {
public:
    using FontTextureRebuildCallback = Callback<void()>;

    // Advance of one character and height of one line, as fractions of the font size.
    static constexpr float kDefaultAdvance = 0.5f;
    static constexpr float kDefaultLineHeight = 1.0f;

    explicit Font(std::string name);
    ~Font() override;
    static std::shared_ptr<Font> Create(std::string name);
    // The font a new text element starts with.
    static const std::shared_ptr<Font>& Default();
    // The process's font of that name, made on first use ("Default" is Default()).
    static std::shared_ptr<Font> Named(std::string_view name);
    // Every font that exists now and is not destroyed, oldest first; makes none. Main thread.
    static std::vector<std::shared_ptr<Font>> Loaded();

    float advance() const { return advance_; }
    void set_advance(float emFraction);
    float lineHeight() const { return line_height_; }
    void set_lineHeight(float emFraction);
    bool dynamic() const { return true; }

    // Renders the characters (UTF-8) into the glyph texture. When any of them was not there
    // yet the texture is rebuilt: this font's own callback runs, then the process-wide event.
    void RequestCharactersInTexture(std::string_view characters, int size = 0,
                                    FontStyle style = FontStyle::Normal);
    bool HasCharacter(char32_t c) const { return glyphs_.count(c) != 0; }
    // The texture the glyphs are rendered into (one per font, made on first use; its texels
    // are not drawn here).
    Texture2D* glyphTexture() const;
    size_t glyphCount() const { return glyphs_.size(); }

    // Runs after this font's texture was rebuilt.
    FontTextureRebuildCallback textureRebuildCallback;

    // Raised with the font whenever any font's texture was rebuilt.
    static Callback<void(Font*)>& textureRebuilt();

private:
    float advance_ = kDefaultAdvance;
    float line_height_ = kDefaultLineHeight;
    std::set<char32_t> glyphs_;
    mutable std::shared_ptr<Texture2D> glyph_texture_;
};

}  // namespace engine
