// Keeps a rect at a width-to-height ratio: one side follows the other, or the rect fits inside
// (or covers) its parent. Applied when enabled, when its settings change and by every canvas
// update, parents before children, and by the layout pass as a controller of its own rect.
#pragma once

#include "platform/core/Component.h"
#include "platform/ui/LayoutInterfaces.h"

namespace engine {

class RectTransform;

class AspectRatioFitter : public Component, public ILayoutSelfController {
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

    // A controller of the layout pass: it sizes its own rect before the groups of its object.
    void SetLayoutHorizontal() override { Apply(); }
    void SetLayoutVertical() override { Apply(); }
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
