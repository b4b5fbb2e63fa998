// The canvas-level panel adapter of the interface: fits its panel inside its parent at the
// ratio that the camera manager settles for the screen, refits when that ratio changes and
// fills the parent again when disabled. Main thread only.
#pragma once

#include "platform/core/Component.h"

class NotchCanvasAdapt : public engine::Component {
public:
    static constexpr const char* kTypeName = "NotchCanvasAdapt";
    // Registers the component type for scenes and templates.
    static void Register();

    // Target width-to-height ratio, shared by every instance; 16:9 until the first adaptation.
    static inline float CheckNotchRatio = 16.0f / 9.0f;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    // The ratio this instance last applied.
    float _preRatio = 16.0f / 9.0f;

private:
    void Fit();
};
