// Keeps a rect at a width-to-height ratio: one side follows the other, or the rect fits inside
// (or covers) its parent. Applied when enabled, when its settings change and by every canvas
// update, parents before children.
#pragma once

#include "platform/core/Component.h"

namespace engine {

class RectTransform;

class AspectRatioFitter : public Component {
public:
    enum class AspectMode {
        None = 0,
        WidthControlsHeight = 1,
        HeightControlsWidth = 2,
        FitInParent = 3,
        EnvelopeParent = 4,
    };

    AspectMode aspectMode() const { return aspect_mode_; }
    void set_aspectMode(AspectMode mode);
    float aspectRatio() const { return aspect_ratio_; }
    // Throws ArgumentError unless positive and finite.
    void set_aspectRatio(float ratio);

    void SetLayoutHorizontal() { Apply(); }
    void SetLayoutVertical() { Apply(); }
    // Sets the rect from the mode and the ratio.
    void Apply();
    // Every enabled fitter, parents before children.
    static void ApplyAll();

    void OnEnable() override;
    void OnDisable() override;

    // {"aspectMode": 0..4, "aspectRatio": float}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    RectTransform* rect() const;

    AspectMode aspect_mode_ = AspectMode::None;
    float aspect_ratio_ = 1.0f;
};

}  // namespace engine
