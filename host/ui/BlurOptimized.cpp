/*
 * Feeds the base blur with the camera found on this component's own object, plus a blur type and a
 * static flag that are loaded and saved after the base fields.
 */
#include "host/ui/BlurOptimized.h"

#include <nlohmann/json.hpp>

#include "host/ui/WidgetFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"

void BlurOptimized::Register() {
    engine::ComponentRegistry::Register<BlurOptimized>(kTypeName);
}

void BlurOptimized::Setup() {
    engine::SceneObject* object = sceneObject();
    // Camera and validity are set before the base setup runs, so the overridden getters already
    // return the new values during it.
    camera = engine::HandleOf(object ? object->GetComponent<engine::Camera>() : nullptr);
    isValid_ = camera.alive();
    BaseUIBlur::Setup();
}

void BlurOptimized::LoadFields(const nlohmann::json& fields) {
    BaseUIBlur::LoadFields(fields);
    if (fields.is_null()) {
        return;
    }
    widget_fields::ReadEnum(fields, "blurType", 2, blurType);
    widget_fields::Read(fields, "staticBlur", staticBlur);
}

nlohmann::json BlurOptimized::SaveFields() const {
    nlohmann::json fields = BaseUIBlur::SaveFields();
    fields["blurType"] = static_cast<int32_t>(blurType);
    fields["staticBlur"] = staticBlur;
    return fields;
}
