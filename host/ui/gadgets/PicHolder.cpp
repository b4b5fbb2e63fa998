/*
 * Keeps sprites in a shared list that scripts can edit in place, and finds them by position or by
 * name. Lookups resolve the slots at the time of the call, so a sprite that has gone since loading
 * counts as a miss. Loading puts a new list in place of the old one, and destruction leaves none.
 */
#include "host/ui/gadgets/PicHolder.h"

#include <nlohmann/json.hpp>

#include <string>

#include "host/ui/WidgetFields.h"
#include "host/ui/gadgets/GadgetTexts.h"
#include "platform/assets/ObjectTreeReader.h"
#include "platform/assets/Resources.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace {

// Replaces the first {0} and returns the text unchanged if it has none: "item {0}" with "7" gives
// "item 7".
std::string WithArgument(std::string_view format, std::string_view argument) {
    std::string text(format);
    const size_t at = text.find("{0}");
    return at == std::string::npos ? text : text.replace(at, 3, argument);
}

}  // namespace

void PicHolder::Register() {
    engine::ComponentRegistry::Register<PicHolder>(kTypeName);
}

engine::Sprite* PicHolder::GetSpriteByIndex(int32_t index) const {
    // Evaluated left to right, so the list is known to exist before its size is read. With three
    // slots, 0 to 2 pass, while -1 and 3 go to the error below, as does an empty slot within the
    // range.
    if (pics_ && index >= 0 && static_cast<size_t>(index) < pics_->size()) {
        if (engine::Sprite* sprite = (*pics_)[static_cast<size_t>(index)].get()) {
            return sprite;
        }
    }
    engine::Log::Error(WithArgument(gadget_texts::kNoPicAtIndex, std::to_string(index)));
    return nullptr;
}

engine::Sprite* PicHolder::GetSpriteByName(std::string_view name) const {
    if (pics_) {
        for (const auto& slot : *pics_) {
            // Empty slots are passed over before a name is read. If several sprites share the
            // name, the first in list order wins.
            if (engine::Sprite* sprite = slot.get(); sprite != nullptr && sprite->name() == name) {
                return sprite;
            }
        }
    }
    engine::Log::Error(WithArgument(gadget_texts::kNoPicNamed, name));
    return nullptr;
}

void PicHolder::OnDestroy() {
    if (pics_) {
        // A script may still hold the shared list, so its slots are emptied in place; letting go
        // of pics_ alone would leave that script with the handles.
        for (auto& slot : *pics_) {
            slot = engine::Handle<engine::Sprite>();
        }
    }
    pics_.reset();
}

void PicHolder::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    const auto* value = widget_fields::Find(fields, "pics");
    if (value == nullptr) {
        return;
    }
    if (!value->is_array()) {
        widget_fields::Bad("pics", "must be an array");
    }
    // A new list is filled instead of the current one, so a script that took the old list from
    // pics() sees no change in it, and pics_ switches over after the last entry.
    auto read = std::make_shared<SpriteList>();
    for (const auto& entry : *value) {
        if (entry.is_null()) {
            read->emplace_back();
        } else if (entry.is_string()) {
            read->emplace_back(engine::Resources::Load<engine::Sprite>(entry.get<std::string>()));
        } else if (entry.is_object() && entry.contains("instanceID")) {
            read->push_back(engine::HandleOf(engine::ReferencedObject<engine::Sprite>(entry)));
        } else {
            widget_fields::Bad("pics", "must hold sprite paths, references or null");
        }
    }
    pics_ = std::move(read);
}

nlohmann::json PicHolder::SaveFields() const {
    // A holder without a list is saved as an empty array, so it loads back with an empty list, not
    // with none.
    nlohmann::json slots = nlohmann::json::array();
    if (pics_) {
        for (const auto& slot : *pics_) {
            slots.push_back(widget_fields::Json(slot.get()));
        }
    }
    return {{"pics", slots}};
}
