/*
 * Makes fonts and their styles available to Lua, including two callbacks that C++ and scripts
 * share. One callback belongs to a single font, the other is static and serves them all. The local
 * functions convert between the engine's callback types and the script-facing ones.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include <string>

#include "host/callbacks/CallbackTypes.h"
#include "host/bindings/toolkit/ToolkitGlue.h"
#include "platform/lua/LuaBinding.h"
#include "platform/ui/Font.h"

using namespace engine::bind;
using engine::Font;
using engine::FontStyle;

namespace {

using Rebuild = callbacks::engine_Font_FontTextureRebuildCallback;
using Rebuilt = callbacks::System_Action_engine_Font;

Rebuild GetRebuildCallback(const Font& font) {
    return Rebuild(font.textureRebuildCallback);
}
void SetRebuildCallback(Font& font, Rebuild callback) {
    font.textureRebuildCallback = callback;
}
// Takes no font, because the callback is shared by the whole class. It is converted because the
// engine stores a callback taking Font*, which is a different type from the script's.
Rebuilt GetTextureRebuilt() {
    return toolkit_glue::AdaptCallback<Rebuilt>(Font::textureRebuilt());
}
// Assignment replaces the shared callback for all fonts; it does not add a second one.
void SetTextureRebuilt(Rebuilt callback) {
    Font::textureRebuilt() = toolkit_glue::AdaptCallback<engine::Callback<void(Font*)>>(callback);
}
void RequestCharacters(Font& font, std::string_view characters) {
    font.RequestCharactersInTexture(characters);
}
void RequestCharactersSized(Font& font, std::string_view characters, int size) {
    font.RequestCharactersInTexture(characters, size);
}
// The sign is tested before the cast, since -1 would turn into the code point 0xFFFFFFFF. A
// negative value therefore gives false without asking the font.
bool HasCharacter(const Font& font, int codePoint) {
    return codePoint >= 0 && font.HasCharacter(static_cast<char32_t>(codePoint));
}

}  // namespace

// RequestCharactersInTexture has three forms: characters alone, characters with a size, and the
// full method.
void engine_FontWrap::Register(engine::LuaState& state) {
    Class<Font, engine::Object>(state, "Font")
        .Function<SelfFn<&RequestCharacters>, SelfFn<&RequestCharactersSized>,
                  Fn<&Font::RequestCharactersInTexture>>("RequestCharactersInTexture")
        .Function<SelfFn<&HasCharacter>>("HasCharacter")
        .New<Ctor<std::string>>()
        .Eq()
        .ToString()
        .CallbackConstructor<Rebuild>("FontTextureRebuildCallback")
        .Property<&Font::dynamic>("dynamic")
        .Property<&GetRebuildCallback, &SetRebuildCallback>("textureRebuildCallback")
        .Property<&GetTextureRebuilt, &SetTextureRebuilt>("textureRebuilt")
        .End();
}

void engine_FontStyleWrap::Register(engine::LuaState& state) {
    Enum<FontStyle>(state, "FontStyle")
        .Value<FontStyle::Normal>("Normal")
        .Value<FontStyle::Bold>("Bold")
        .Value<FontStyle::Italic>("Italic")
        .Value<FontStyle::BoldAndItalic>("BoldAndItalic")
        .End();
}
