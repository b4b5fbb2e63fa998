/*
 * Acts as a material modifier that answers with a cached copy of the base material. Enabling and
 * disabling do not touch the material themselves; they mark the graphic dirty so that it asks
 * again. The base, the copy and the copied queue together describe one cache entry.
 */
#include "host/ui/effects/RenderQueueSetter.h"

#include <nlohmann/json.hpp>

#include "host/ui/WidgetFields.h"
#include "platform/ui/Graphic.h"

engine::Material* RenderQueueSetter::GetModifiedMaterial(engine::Material* baseMaterial) {
    if (baseMaterial == nullptr) {
        return nullptr;
    }
    // The stored queue is compared too: after a copy made for 3000, setting queue to 3100 gives a
    // new copy even for the same base.
    if (copy_.get() != nullptr && base_.get() == baseMaterial && copyQueue_ == queue) {
        return copy_.get();
    }
    DropCopy();
    auto made = std::make_shared<engine::Material>(*baseMaterial);
    made->set_renderQueue(queue);
    base_ = engine::HandleOf(baseMaterial);
    copy_ = made;
    copyQueue_ = queue;
    return copy_.get();
}

void RenderQueueSetter::DropCopy() {
    if (engine::Material* copy = copy_.get()) {
        engine::Object::DestroyImmediate(copy);
    }
    copy_.reset();
    base_.reset();
}

void RenderQueueSetter::MarkGraphic() {
    if (engine::Graphic* graphic = GetComponent<engine::Graphic>()) {
        graphic->SetMaterialDirty();
    }
}

void RenderQueueSetter::OnEnable() {
    MarkGraphic();
}

void RenderQueueSetter::OnDisable() {
    DropCopy();
    MarkGraphic();
}

void RenderQueueSetter::OnDestroy() {
    DropCopy();
}

void RenderQueueSetter::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    widget_fields::Read(fields, "queue", queue);
}

nlohmann::json RenderQueueSetter::SaveFields() const {
    return {{"queue", queue}};
}
