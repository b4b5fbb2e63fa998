/*
 * Overrides the material on the canvas renderers and leaves each graphic's own material alone, so
 * OnDisable can restore a renderer by asking its graphic. Awake collects a list and reports it to
 * the nearest adjuster above; OnDestroy hands the list back the same way. Update then applies the
 * material to whatever the list holds. UIGrayScale wraps this sequence, supplying the material
 * before the shared Awake and destroying it after the shared OnDestroy.
 */
#include "host/ui/effects/UIMaterialAdjuster.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <set>

#include "host/ui/UIConst.h"
#include "host/ui/WidgetFields.h"
#include "host/ui/effects/EffectTexts.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using engine::Graphic;
using engine::Handle;

namespace {

template <class T>
void AddHandle(std::vector<Handle<Graphic>>& to, T* graphic) {
    if (graphic != nullptr) {
        to.push_back(engine::HandleOf<Graphic>(graphic));
    }
}

}  // namespace

void UIMaterialAdjuster::set_Recursive(bool value) {
    recursive = value;
    InitEffectComonent();
    CallToParentComponent(true);
}

void UIMaterialAdjuster::InitEffectComonent() {
    comps_.clear();
    engine::SceneObject* object = sceneObject();
    if (object == nullptr) {
        return;
    }
    if (!recursive) {
        AddHandle(comps_, object->GetComponent<engine::Image>());
        AddHandle(comps_, object->GetComponent<engine::Text>());
        collected_ = true;
        return;
    }
    // The order of waking does not matter: an adjuster below that has already collected is
    // excluded here, and one that collects later takes its graphics out through
    // CallToParentComponent.
    std::set<const Graphic*> excluded;
    for (UIMaterialAdjuster* other : object->GetComponentsInChildren<UIMaterialAdjuster>(true)) {
        if (other == this) {
            continue;
        }
        for (const auto& listed : other->comps_) {
            // The raw pointer serves only as a key to compare with and is not followed.
            excluded.insert(listed.raw());
        }
    }
    for (engine::Image* image : object->GetComponentsInChildren<engine::Image>(true)) {
        if (excluded.count(image) == 0) {
            AddHandle(comps_, image);
        }
    }
    for (engine::Text* text : object->GetComponentsInChildren<engine::Text>(true)) {
        if (excluded.count(text) == 0) {
            AddHandle(comps_, text);
        }
    }
    collected_ = true;
}

void UIMaterialAdjuster::CallToParentComponent(bool isAdd) {
    engine::SceneObject* object = sceneObject();
    // The walk starts at the parent, so other adjusters on this same object are not told.
    for (engine::SceneObject* up = object ? object->parent() : nullptr; up; up = up->parent()) {
        for (UIMaterialAdjuster* adjuster : up->GetComponents<UIMaterialAdjuster>()) {
            if (!adjuster->IsDestroyed()) {
                adjuster->CallFromChild(this, isAdd);
                return;
            }
        }
    }
}

void UIMaterialAdjuster::CallFromChild(UIMaterialAdjuster* comChild, bool isAdd) {
    // An adjuster that has not collected yet has no list to correct; its own collection will read
    // the lists below it.
    if (!collected_ || comChild == nullptr) {
        return;
    }
    for (const auto& listed : comChild->comps_) {
        if (isAdd) {
            // Removing keeps the order of the rest, while giving back appends: a list A, B, C
            // becomes A, C when a child reports B, and A, C, B when that child goes.
            comps_.erase(std::remove(comps_.begin(), comps_.end(), listed), comps_.end());
        } else {
            comps_.push_back(listed);
        }
    }
}

void UIMaterialAdjuster::Awake() {
    InitEffectComonent();
    CallToParentComponent(true);
}

void UIMaterialAdjuster::Update() {
    engine::Material* material = adjusterMaterial.get();
    if (material == nullptr) {
        return;
    }
    for (const auto& listed : comps_) {
        Graphic* graphic = listed.get();
        engine::CanvasRenderer* renderer = graphic ? graphic->canvasRenderer() : nullptr;
        // The test is against the renderer because that is where a rebuild puts the graphic's own
        // material back. The main texture goes along since it differs per graphic while the
        // material is shared.
        if (renderer != nullptr && renderer->GetMaterial() != material) {
            renderer->SetMaterial(material, graphic->mainTexture());
        }
    }
}

// What the graphic's own material rebuild would hand over (its material through its material
// modifiers), so a render-queue copy is not lost.
void UIMaterialAdjuster::OnDisable() {
    for (const auto& listed : comps_) {
        Graphic* graphic = listed.get();
        if (engine::CanvasRenderer* renderer = graphic ? graphic->canvasRenderer() : nullptr) {
            renderer->SetMaterial(graphic->materialForRendering(), graphic->mainTexture());
        }
    }
}

void UIMaterialAdjuster::OnDestroy() {
    CallToParentComponent(false);
}

void UIMaterialAdjuster::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    // Sets the field without collecting, unlike set_Recursive, so the value counts from the next
    // collection, such as the one in Awake.
    widget_fields::Read(fields, "Recursive", recursive);
}

nlohmann::json UIMaterialAdjuster::SaveFields() const {
    return {{"Recursive", recursive}};
}

// Keeps the material in own_ as well, because adjusterMaterial is public and can be replaced;
// OnDestroy then still destroys the one made here. Without the shader the collection and the
// report still run, and Update does nothing while adjusterMaterial is empty.
void UIGrayScale::Awake() {
    if (auto shader = engine::Shader::Find(effect_texts::kGrayShader)) {
        auto made = std::make_shared<engine::Material>(std::move(shader));
        made->SetColor(effect_texts::kGrayScale, UIConst::GrayScale);
        own_ = made;
        adjusterMaterial = own_;
    } else {
        engine::Log::Error(std::string(effect_texts::kShaderMissing) + effect_texts::kGrayShader);
    }
    UIMaterialAdjuster::Awake();
}

// The shared OnDestroy must come first, because the adjuster above copies comps_ during that call;
// clearing the list earlier would give nothing back.
void UIGrayScale::OnDestroy() {
    UIMaterialAdjuster::OnDestroy();
    comps_.clear();
    if (engine::Material* material = own_.get()) {
        engine::Object::DestroyImmediate(material);
    }
    own_.reset();
}
