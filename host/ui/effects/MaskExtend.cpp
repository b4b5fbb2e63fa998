/*
 * Keeps two stencil materials and pushes them onto a subtree. Enabling and child changes both lead
 * into Refresh, which fills whichever material handle is empty through Make and then assigns a
 * material only where the current one differs. OnDisable empties both handles, and that is what
 * lets the next Refresh build materials with the current reference value.
 */
#include "host/ui/effects/MaskExtend.h"

#include <nlohmann/json.hpp>

#include "host/ui/WidgetFields.h"
#include "host/ui/effects/EffectTexts.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Image.h"

engine::Handle<engine::Material> MaskExtend::Make(const char* shaderName) const {
    auto shader = engine::Shader::Find(shaderName);
    if (shader == nullptr) {
        engine::Log::Error(std::string(effect_texts::kShaderMissing) + shaderName);
        return {};
    }
    auto made = std::make_shared<engine::Material>(std::move(shader));
    made->SetInt(effect_texts::kStencilValue, m_refValue);
    return made;
}

void MaskExtend::Refresh() {
    engine::SceneObject* object = sceneObject();
    if (object == nullptr) {
        return;
    }
    if (material_.get() == nullptr) {
        material_ = Make(effect_texts::kMaskShader);
    }
    engine::Graphic* own = GetComponent<engine::Graphic>();
    if (own == nullptr) {
        own = object->AddComponent<engine::Image>();
    }
    graphic_ = engine::HandleOf(own);
    if (own != nullptr && material_.get() != nullptr && own->material() != material_.get()) {
        own->set_material(material_);
    }
    if (childMaterial_.get() == nullptr) {
        childMaterial_ = Make(effect_texts::kMaskableShader);
    }
    // Without the child material the subtree is left as it is, though the mask's own graphic has
    // already been handled above.
    engine::Material* child = childMaterial_.get();
    if (child == nullptr) {
        return;
    }
    graphics = object->GetComponentsInChildren<engine::Graphic>(true);
    for (engine::Graphic* graphic : graphics) {
        // The search also returns this object's own graphic, which must keep the mask material.
        if (graphic != own && graphic->material() != child) {
            graphic->set_material(childMaterial_);
        }
    }
    renderers = object->GetComponentsInChildren<engine::Renderer>(true);
    for (engine::Renderer* renderer : renderers) {
        if (renderer->sharedMaterial() != child) {
            renderer->set_sharedMaterial(childMaterial_);
        }
    }
}

void MaskExtend::OnEnable() {
    Refresh();
}

void MaskExtend::OnTransformChildrenChanged() {
    // The notice can arrive while the component is disabled, after OnDisable has destroyed the
    // materials; refreshing then would make them again and mask the subtree.
    if (isActiveAndEnabled()) {
        Refresh();
    }
}

void MaskExtend::OnDisable() {
    // The handles do not record who made a material, so one put in through a setter is destroyed
    // here as well.
    for (engine::Handle<engine::Material>* held : {&material_, &childMaterial_}) {
        if (engine::Material* made = held->get()) {
            engine::Object::DestroyImmediate(made);
        }
        held->reset();
    }
}

void MaskExtend::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    widget_fields::Read(fields, "refValue", m_refValue);
}

nlohmann::json MaskExtend::SaveFields() const {
    return {{"refValue", m_refValue}};
}
