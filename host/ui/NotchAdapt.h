// The full-screen panel adapter of the interface: keeps its panel within a widest
// width-to-height ratio by fitting it inside its parent, and sizes listed background pictures so
// that they still cover the whole parent. Every instance refits on enable, on the shared request
// (which the camera manager raises after every screen adaptation) and when the shared ratio
// changes; disabling it fills the parent again. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class RectTransform;
}

class NotchAdapt : public engine::Component {
public:
    static constexpr const char* kTypeName = "NotchAdapt";
    // Registers the component type for scenes and templates.
    static void Register();

    // Widest width-to-height ratio a panel may take, shared by every instance.
    static inline float CheckNotchRatio = 2.0f;
    // Shared by every instance: 0 no request, 1 requested from outside, 2 a refit is running in
    // this frame.
    static inline int32_t UpdateAllowed = 0;

    // Asks every enabled instance to refit in its next per-frame step.
    static void AdjustUI() { UpdateAllowed = 1; }

    // Fits the panel and sizes the listed pictures; a ratio the fitter refuses (not positive)
    // throws its ArgumentError.
    virtual void AdaptUI();

    void OnEnable() override;
    void Update() override;
    void LateUpdate() override;
    void OnDisable() override;

    // {"equalRatioImgs": [reference, ...]}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

    // The CheckNotchRatio this instance last adapted to.
    float _preNotchRatio = 2.0f;
    // Background pictures that must cover the whole parent.
    std::vector<engine::Handle<engine::RectTransform>> equalRatioImgs;
};
