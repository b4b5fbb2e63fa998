/*
 * Connects a model's face parts to one texture configuration and drives them from the component
 * callbacks. OnEnable sets all_setup_ and gives each live part a delegate that leads back to
 * GetTexInfo. That method reads characterExpTexConfig on every call, so a replaced configuration
 * answers the next request without a new binding. LateUpdate does work only while all_setup_ is
 * true, OnDisable unbinds the delegates, and textures are kept until OnDestroy.
 */
#include "host/present/facial/FacialExpression.h"

#include <nlohmann/json.hpp>

#include "host/present/PresentFields.h"
#include "platform/assets/SettingsAsset.h"
#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"

namespace FacialExpression {

std::string FacialExpression::character() const {
    return characterExpTexConfig ? characterExpTexConfig->characterName : std::string();
}

std::vector<BasePart*> FacialExpression::LiveParts() const {
    std::vector<BasePart*> live;
    for (const auto& part : baseParts) {
        if (BasePart* p = part.get()) {
            live.push_back(p);
        }
    }
    return live;
}

bool FacialExpression::HasSetupObjRefs() {
    for (const auto& part : baseParts) {
        if (part.get() == nullptr) {
            return false;
        }
    }
    return true;
}

// The base SetupObjRefs returns true, so one missing part does not stop the others from being
// updated. A subclass can stop all updates by returning false there.
bool FacialExpression::Setup() {
    return HasSetupObjRefs() || SetupObjRefs();
}

void FacialExpression::InitPart() {
    // The lookup holds the controller weakly: a part never keeps it alive.
    std::weak_ptr<engine::Object> self = weak_from_this();
    for (BasePart* part : LiveParts()) {
        part->InitializeDelegate(BasePart::GetTexInfoDelegate::FromFunctor(
            [self](bool common, const std::string& key,
                   int32_t index) -> std::shared_ptr<ExpTexInfo> {
                // weak_from_this() yields the engine::Object base, hence the cast back. Once the
                // controller is gone, lock() is empty and the part gets null.
                auto owner = std::static_pointer_cast<FacialExpression>(self.lock());
                return owner ? owner->GetTexInfo(common, key, index) : nullptr;
            },
            this));
    }
}

void FacialExpression::UpdatePart() {
    if (!all_setup_) {
        return;
    }
    for (BasePart* part : LiveParts()) {
        part->UpdatePart();
    }
}

void FacialExpression::UnBindDelegate() {
    for (BasePart* part : LiveParts()) {
        part->UnBindTextureDelegate();
    }
}

void FacialExpression::ReleaseTex() {
    for (BasePart* part : LiveParts()) {
        part->ReleaseTex();
    }
}

std::shared_ptr<ExpTexInfo> FacialExpression::GetTexInfo(bool common, const std::string& part,
                                                         int32_t index) {
    return characterExpTexConfig ? characterExpTexConfig->GetInfo(common, part, index) : nullptr;
}

void FacialExpression::Awake() {
    if (engine::SceneObject* object = sceneObject();
        object != nullptr && object->GetComponent<engine::Renderer>() == nullptr) {
        object->AddComponent<engine::MeshRenderer>();
    }
}

// Parts are bound even when the set-up fails; all_setup_ only holds back updates. A part added to
// `baseParts` later has no delegate until InitPart runs again.
void FacialExpression::OnEnable() {
    all_setup_ = Setup();
    InitPart();
}

void FacialExpression::LateUpdate() {
    UpdatePart();
}

void FacialExpression::OnDisable() {
    UnBindDelegate();
    all_setup_ = false;
}

void FacialExpression::OnDestroy() {
    ReleaseTex();
}

void FacialExpression::LoadFields(const nlohmann::json& fields) {
    using namespace present_fields;
    if (!CheckObject(fields, typeName().c_str())) {
        return;
    }
    if (const auto* list = Find(fields, "baseParts")) {
        if (!list->is_array() && !list->is_null()) {
            Bad("baseParts", "must be an array of references");
        }
        // Collected in a local list first, so an exception while reading a reference leaves
        // `baseParts` as it was. A null value gives an empty list.
        std::vector<engine::Handle<BasePart>> parts;
        if (list->is_array()) {
            for (const auto& entry : *list) {
                parts.push_back(Reference<BasePart>(entry, "baseParts"));
            }
        }
        baseParts = std::move(parts);
    }
    if (const auto* value = Find(fields, "characterExpTexConfig")) {
        if (value->is_null()) {
            characterExpTexConfig.reset();
        } else {
            engine::Object* asset = Referenced(*value, "characterExpTexConfig");
            // The reference may name a ready configuration or the settings asset behind one.
            // FromAsset returns the same live object for the same asset, so controllers naming it
            // share their entries and edits. An object of another type clears the configuration.
            if (auto* config = dynamic_cast<CharacterExpTexConfig*>(asset)) {
                characterExpTexConfig =
                    std::static_pointer_cast<CharacterExpTexConfig>(config->shared_from_this());
            } else if (auto* settings = dynamic_cast<engine::SettingsAsset*>(asset)) {
                characterExpTexConfig = CharacterExpTexConfig::FromAsset(*settings);
            } else {
                characterExpTexConfig.reset();
            }
        }
    }
}

nlohmann::json FacialExpression::SaveFields() const {
    using present_fields::Json;
    nlohmann::json parts = nlohmann::json::array();
    for (const auto& part : baseParts) {
        // Missing parts are written too, so the saved list keeps its length and order.
        parts.push_back(Json(part.get()));
    }
    return {{"baseParts", std::move(parts)},
            {"characterExpTexConfig", Json(characterExpTexConfig.get())}};
}

}  // namespace FacialExpression
