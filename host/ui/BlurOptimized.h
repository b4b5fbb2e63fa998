// The camera blur of a screen: blurs the picture of the camera on its own object while it is
// switched on (enabled); the camera is looked up at every enable. See BaseUIBlur.
#pragma once

#include "host/ui/BaseUIBlur.h"

class BlurOptimized : public BaseUIBlur {
public:
    static constexpr const char* kTypeName = "BlurOptimized";
    // Registers the component type for scenes and templates.
    static void Register();

    bool isGlobal() const override { return true; }
    engine::Camera* baseBlurCam() const override { return camera.get(); }
    BlurType baseBlurType() const override { return blurType; }
    bool baseStaticBlur() const override { return staticBlur; }
    bool isValid() const override { return isValid_; }
    void set_isValid(bool value) override { isValid_ = value; }
    void Setup() override;

    // The base fields and {"blurType": 0..1, "staticBlur": bool}.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

    BlurType blurType = BlurType::StandardGauss;
    bool staticBlur = false;
    // The camera of this object, found at the last enable.
    engine::Handle<engine::Camera> camera;

private:
    bool isValid_ = false;
};
