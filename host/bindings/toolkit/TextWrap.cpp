/*
 * Publishes the text control to Lua, with the enums for its anchor and for its horizontal and
 * vertical overflow. Scripts set the content and layout through properties that call the host's
 * setters, and can read back the preferred size.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include "platform/lua/LuaBinding.h"
#include "platform/ui/Text.h"

using namespace engine::bind;
using engine::HorizontalWrapMode;
using engine::Text;
using engine::TextAnchor;
using engine::VerticalWrapMode;

void engine_TextWrap::Register(engine::LuaState& state) {
    // `preferredWidth` and `preferredHeight` are bound without setters, so scripts can read them
    // but not assign them. The base is Graphic, not Selectable, so the text has none of the
    // controls' pointer handlers.
    Class<Text, engine::Graphic>(state, "Text")
        .Eq()
        .ToString()
        .Property<&Text::text, &Text::set_text>("text")
        .Property<&Text::font, &Text::set_font>("font")
        .Property<&Text::fontSize, &Text::set_fontSize>("fontSize")
        .Property<&Text::fontStyle, &Text::set_fontStyle>("fontStyle")
        .Property<&Text::lineSpacing, &Text::set_lineSpacing>("lineSpacing")
        .Property<&Text::supportRichText, &Text::set_supportRichText>("supportRichText")
        .Property<&Text::alignment, &Text::set_alignment>("alignment")
        .Property<&Text::horizontalOverflow, &Text::set_horizontalOverflow>("horizontalOverflow")
        .Property<&Text::verticalOverflow, &Text::set_verticalOverflow>("verticalOverflow")
        .Property<&Text::preferredWidth>("preferredWidth")
        .Property<&Text::preferredHeight>("preferredHeight")
        .End();
}

void engine_TextAnchorWrap::Register(engine::LuaState& state) {
    // Nine names cover three rows by three columns, the row first: `LowerLeft` is the bottom row
    // at its left side.
    Enum<TextAnchor>(state, "TextAnchor")
        .Value<TextAnchor::UpperLeft>("UpperLeft")
        .Value<TextAnchor::UpperCenter>("UpperCenter")
        .Value<TextAnchor::UpperRight>("UpperRight")
        .Value<TextAnchor::MiddleLeft>("MiddleLeft")
        .Value<TextAnchor::MiddleCenter>("MiddleCenter")
        .Value<TextAnchor::MiddleRight>("MiddleRight")
        .Value<TextAnchor::LowerLeft>("LowerLeft")
        .Value<TextAnchor::LowerCenter>("LowerCenter")
        .Value<TextAnchor::LowerRight>("LowerRight")
        .End();
}

void engine_HorizontalWrapModeWrap::Register(engine::LuaState& state) {
    // Both wrap enums have an `Overflow`, but they are distinct host types: this one belongs with
    // `horizontalOverflow`.
    Enum<HorizontalWrapMode>(state, "HorizontalWrapMode")
        .Value<HorizontalWrapMode::Wrap>("Wrap")
        .Value<HorizontalWrapMode::Overflow>("Overflow")
        .End();
}

void engine_VerticalWrapModeWrap::Register(engine::LuaState& state) {
    // The counterpart for `verticalOverflow`, where the alternative to `Overflow` is `Truncate`
    // instead of `Wrap`.
    Enum<VerticalWrapMode>(state, "VerticalWrapMode")
        .Value<VerticalWrapMode::Truncate>("Truncate")
        .Value<VerticalWrapMode::Overflow>("Overflow")
        .End();
}
