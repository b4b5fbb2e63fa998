// The least rich text the scripts use: a text with a list of named sprites (filled by scripts;
// the name lookup is rebuilt from the list on request) and listeners of (string, string). What a
// click on it would pick is not defined, so its click handler raises nothing yet.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/callbacks/CallbackTypes.h"
#include "platform/assets/Sprite.h"
#include "platform/core/Object.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Text.h"

class RichText : public engine::Text, public engine::IPointerClickHandler {
public:
    static constexpr const char* kTypeName = "RichText";
    static void Register();

    struct SpriteName {
        std::string name;
        engine::Handle<engine::Sprite> sprite;
    };
    using Listener = callbacks::System_Action_string_string;

    std::vector<SpriteName> inspectorSpriteList;

    // Rebuilds the name lookup from the list (a later entry of a name wins).
    void UpdateSpriteList();
    // Appends an entry to the list.
    void AddSprite(const std::string& name, engine::Handle<engine::Sprite> sprite);
    // Empties the list and the lookup.
    void ClearSprite();
    // The sprite the lookup holds for a name; none when it holds none.
    engine::Sprite* FindSprite(const std::string& name) const;

    void AddListener(const Listener& listener);
    void RemoveAllListeners();
    const Listener& listeners() const { return listeners_; }

    void OnPointerClick(engine::PointerEventData& eventData) override;

private:
    std::map<std::string, engine::Handle<engine::Sprite>> sprites_;
    Listener listeners_;
};
