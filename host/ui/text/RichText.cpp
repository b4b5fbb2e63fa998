/*
 * Keeps the sprite list and the name lookup apart: additions go to the list, and FindSprite sees
 * them after UpdateSpriteList has rebuilt the lookup.
 */
#include "host/ui/text/RichText.h"

#include "platform/core/ComponentRegistry.h"

void RichText::Register() {
    engine::ComponentRegistry::Register<RichText>(kTypeName);
}

void RichText::UpdateSpriteList() {
    // Clearing first drops names that have since left the list.
    sprites_.clear();
    for (const SpriteName& entry : inspectorSpriteList) {
        sprites_[entry.name] = entry.sprite;
    }
}

void RichText::AddSprite(const std::string& name, engine::Handle<engine::Sprite> sprite) {
    inspectorSpriteList.push_back({name, std::move(sprite)});
}

void RichText::ClearSprite() {
    inspectorSpriteList.clear();
    sprites_.clear();
}

// Null also comes back for a known name whose handle no longer yields a sprite.
engine::Sprite* RichText::FindSprite(const std::string& name) const {
    auto found = sprites_.find(name);
    return found == sprites_.end() ? nullptr : found->second.get();
}

void RichText::AddListener(const Listener& listener) {
    listeners_ += listener;
}

void RichText::RemoveAllListeners() {
    listeners_ = Listener();
}

void RichText::OnPointerClick(engine::PointerEventData&) {
    // No link or sprite is picked by a click yet, so there is nothing to tell the listeners.
}
