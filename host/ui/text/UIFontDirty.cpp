/*
 * Turns a font rebuild notice into a refresh of texts at the end of the frame. The handler only
 * stores the font and sets a flag; LateUpdate consumes both, so several notices for one font
 * between two late steps cost a single walk of the subtree.
 */
#include "host/ui/text/UIFontDirty.h"

#include "platform/core/Callback.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

namespace {

using RebuiltCall = engine::Callback<void(engine::Font*)>;

// Adding and removing both build their callback here, because the removal has to name the same
// object and method pair as the addition.
RebuiltCall Listener(UIFontDirty* self, void (UIFontDirty::*method)(engine::Font*)) {
    return RebuiltCall::Bind(self, method);
}

}  // namespace

void UIFontDirty::Register() {
    engine::ComponentRegistry::Register<UIFontDirty>(kTypeName);
}

void UIFontDirty::OnEnable() {
    engine::Font::textureRebuilt() += Listener(this, &UIFontDirty::OnFontTextureRebuilt);
}

void UIFontDirty::OnDisable() {
    engine::Font::textureRebuilt() -= Listener(this, &UIFontDirty::OnFontTextureRebuilt);
}

void UIFontDirty::OnFontTextureRebuilt(engine::Font* font) {
    dirtyFont = engine::HandleOf(font);
    isDirty = true;
}

void UIFontDirty::LateUpdate() {
    if (!isDirty) {
        return;
    }
    isDirty = false;
    engine::Font* font = dirtyFont.get();
    engine::SceneObject* go = sceneObject();
    if (font != nullptr && go != nullptr) {
        for (engine::Text* text : go->GetComponentsInChildren<engine::Text>()) {
            if (text->font().get() == font) {
                text->FontTextureChanged();
            }
        }
    }
    dirtyFont = nullptr;
}
