/*
 * Tracks whether a blur component is registered with the render hooks, and carries its settings to
 * and from JSON. UIPartialBlur::Setup first works out validity from its two cameras and only then
 * enters the base Setup, which calls the hook and sets m_Initialized. Cleanup relies on that flag
 * alone, so a component that has turned invalid since is still unregistered.
 */
#include "host/ui/BaseUIBlur.h"

#include <nlohmann/json.hpp>

#include "host/render/AOTInterface.h"
#include "host/ui/WidgetFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/render/Camera.h"

using KVRS::Rendering::AOTInterface;

std::shared_ptr<engine::Camera> BaseUIBlur::BaseBlurCam() const {
    // shared_from_this joins the camera's existing ownership; a new shared_ptr made from the raw
    // pointer would delete it a second time.
    engine::Camera* camera = baseBlurCam();
    return camera ? std::static_pointer_cast<engine::Camera>(camera->shared_from_this()) : nullptr;
}

void BaseUIBlur::Setup() {
    if (!isValid()) {
        return;
    }
    std::shared_ptr<engine::Camera> camera = BaseBlurCam();
    if (camera == nullptr) {
        throw engine::NullReferenceError("baseBlurCam cannot be null");
    }
    if (m_Initialized) {
        return;
    }
    if (AOTInterface::DoUIBlur) {
        AOTInterface::DoUIBlur.Invoke(shared_from_this(), camera);
    }
    // Set even when no hook was there to call, so a hook assigned later hears of this component
    // only after a Cleanup and another Setup.
    m_Initialized = true;
}

void BaseUIBlur::Cleanup() {
    if (!m_Initialized) {
        return;
    }
    if (AOTInterface::RemoveUIBlur) {
        AOTInterface::RemoveUIBlur.Invoke(shared_from_this(), BaseBlurCam());
    }
    m_Initialized = false;
}

void BaseUIBlur::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, "BaseUIBlur")) {
        return;
    }
    widget_fields::Read(fields, "blurIteration", blurIteration);
    widget_fields::Read(fields, "downsample", downsample);
    widget_fields::Read(fields, "blurSize", blurSize);
}

nlohmann::json BaseUIBlur::SaveFields() const {
    return {{"blurIteration", blurIteration}, {"downsample", downsample}, {"blurSize", blurSize}};
}

void UIPartialBlur::Register() {
    engine::ComponentRegistry::Register<UIPartialBlur>(kTypeName);
}

void UIPartialBlur::Setup() {
    // Cleared first so that each early return leaves the component invalid; a value given through
    // set_isValid does not survive this call.
    isValid_ = false;
    const engine::Camera* blur = blurCam.get();
    if (blur == nullptr) {
        return;
    }
    const engine::Camera* mask = maskCam.get();
    // The comparison is strict: depths 0 and 1 pass, while 1 and 1 are refused.
    if (mask == nullptr || !(blur->depth() < mask->depth())) {
        return;
    }
    isValid_ = true;
    BaseUIBlur::Setup();
}

void UIPartialBlur::LoadFields(const nlohmann::json& fields) {
    BaseUIBlur::LoadFields(fields);
    // The base call reports no result, so null is tested here before this type's own keys are
    // read.
    if (fields.is_null()) {
        return;
    }
    widget_fields::Read(fields, "blurCam", blurCam);
    widget_fields::Read(fields, "maskCam", maskCam);
    widget_fields::Read(fields, "sharedRes", sharedRes);
}

nlohmann::json UIPartialBlur::SaveFields() const {
    nlohmann::json fields = BaseUIBlur::SaveFields();
    fields["blurCam"] = widget_fields::Json(blurCam.get());
    fields["maskCam"] = widget_fields::Json(maskCam.get());
    fields["sharedRes"] = sharedRes;
    return fields;
}
