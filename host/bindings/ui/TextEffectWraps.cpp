// The typewriter's table (its speed and start, the start flag and the end callback), the font
// refresh's bare table, and engine.RichText: its sprite list and listeners, the click handler under
// the toolkit's name and the text's preferred height, read-only. Its sprite entries are unbound.
#include "host/bindings/ui/TextEffectWraps.h"
#include "host/ui/text/RichText.h"
#include "host/ui/text/Typewriter.h"
#include "host/ui/text/UIFontDirty.h"
#include "platform/lua/LuaBinding.h"
#include "platform/ui/EventData.h"

namespace {

float PreferredHeight(const RichText& self) {
    return self.preferredHeight();
}

}  // namespace

void TypewriterWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using T = Typewriter;
    Class<T, engine::Component>(state, "Typewriter")
        .Function<Fn<&T::setSpeed>>("setSpeed")
        .Function<Fn<&T::Play>>("Play")
        .Eq()
        .ToString()
        .Field<&T::isStart>("isStart")
        .Field<&T::endFunc>("endFunc")
        .End();
}

void UIFontDirtyWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<UIFontDirty, engine::Component>(state, "UIFontDirty").Eq().ToString().End();
}

void engine_RichTextWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using R = RichText;
    Class<R, engine::Text>(state, "RichText")
        .Function<Fn<&R::UpdateSpriteList>>("UpdateSpriteList")
        .Function<Fn<&R::AddSprite>>("AddSprite")
        .Function<Fn<&R::ClearSprite>>("ClearSprite")
        .Function<Fn<&R::AddListener>>("AddListener")
        .Function<Fn<&R::RemoveAllListeners>>("RemoveAllListeners")
        .Function<Fn<&R::OnPointerClick>>("OnPointerClick")
        .Eq()
        .ToString()
        .Field<&R::inspectorSpriteList>("inspectorSpriteList")
        .Property<&PreferredHeight>("preferredHeight")
        .End();
}
