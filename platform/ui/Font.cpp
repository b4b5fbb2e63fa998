/*
 * Keeps track of the process's fonts and of the characters each one has been asked for.
 * Constructors and destructors maintain one list of raw pointers, from which Loaded hands out
 * owning pointers, while Default and Named hold their fonts for the rest of the process.
 * Requesting a new character is what sets off the rebuild notices.
 */
#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/Utf8.h"

namespace engine {

namespace {

// Every font object alive, in construction order; fonts enter and leave it themselves. Never
// destroyed, since fonts held by other statics leave it during the process's exit.
std::vector<Font*>& LiveFonts() {
    static auto& fonts = *new std::vector<Font*>();
    return fonts;
}

}  // namespace

Font::Font(std::string name) : Object(std::move(name)) {
    LiveFonts().push_back(this);
}

Font::~Font() {
    auto& fonts = LiveFonts();
    // Removing this way keeps the remaining fonts in order, which Loaded relies on for oldest
    // first.
    fonts.erase(std::remove(fonts.begin(), fonts.end(), this), fonts.end());
}

std::vector<std::shared_ptr<Font>> Font::Loaded() {
    std::vector<std::shared_ptr<Font>> loaded;
    for (Font* font : LiveFonts()) {
        if (font->IsDestroyed()) {
            continue;
        }
        // A font not (or no longer) owned by a shared pointer cannot be handed out.
        if (auto owner = font->weak_from_this().lock()) {
            loaded.push_back(std::static_pointer_cast<Font>(owner));
        }
    }
    return loaded;
}

std::shared_ptr<Font> Font::Create(std::string name) {
    return std::make_shared<Font>(std::move(name));
}

const std::shared_ptr<Font>& Font::Default() {
    static const std::shared_ptr<Font> font = Create("Default");
    return font;
}

// Finds only fonts made here: one built through Create with the same name stays separate. The
// default font's name is answered first, so the map never holds a second font under it.
std::shared_ptr<Font> Font::Named(std::string_view name) {
    static std::map<std::string, std::shared_ptr<Font>, std::less<>> fonts;
    if (name == Default()->name()) {
        return Default();
    }
    auto it = fonts.find(name);
    if (it == fonts.end()) {
        it = fonts.emplace(std::string(name), Create(std::string(name))).first;
    }
    return it->second;
}

Texture2D* Font::glyphTexture() const {
    if (glyph_texture_ == nullptr) {
        glyph_texture_ = std::make_shared<Texture2D>(1, 1);
        glyph_texture_->set_name("Font Texture");
    }
    return glyph_texture_.get();
}

void Font::set_advance(float emFraction) {
    // The negated comparison also rejects NaN, for which every comparison is false; infinity is
    // caught by the second test.
    if (!(emFraction > 0.0f) || !std::isfinite(emFraction)) {
        throw ArgumentError("font advance must be a positive number");
    }
    advance_ = emFraction;
}

void Font::set_lineHeight(float emFraction) {
    if (!(emFraction > 0.0f) || !std::isfinite(emFraction)) {
        throw ArgumentError("font line height must be a positive number");
    }
    line_height_ = emFraction;
}

// Size and style play no part, so a character counts once for all of them. With only "a" present,
// "ab" adds "b" and raises one round of notices; asking for "ab" again raises none. The characters
// are stored before the notices, so a listener repeating the request returns early instead of
// recursing.
void Font::RequestCharactersInTexture(std::string_view characters, int /*size*/,
                                      FontStyle /*style*/) {
    bool grown = false;
    for (char32_t c : DecodeUtf8(characters)) {
        grown |= glyphs_.insert(c).second;
    }
    if (!grown) {
        return;
    }
    if (textureRebuildCallback) {
        textureRebuildCallback.Invoke();
    }
    if (auto listeners = textureRebuilt()) {
        listeners.Invoke(this);
    }
}

Callback<void(Font*)>& Font::textureRebuilt() {
    static Callback<void(Font*)> event;
    return event;
}

}  // namespace engine
