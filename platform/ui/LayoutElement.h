// The sizes a rect offers to the layout group above it, overriding those of its other elements
// when its priority is higher, or taking it out of the layout altogether (ignoreLayout: the
// group leaves it where it is and gives it no slot).
#pragma once

#include "platform/ui/LayoutInterfaces.h"
#include "platform/ui/UIBehaviour.h"

namespace engine {

class LayoutElement : public UIBehaviour, public ILayoutElement, public ILayoutIgnorer {
public:
    bool ignoreLayout() const override { return ignore_layout_; }
    void set_ignoreLayout(bool value);
    void CalculateLayoutInputHorizontal() override {}
    void CalculateLayoutInputVertical() override {}
    float minWidth() const override { return min_width_; }
    void set_minWidth(float value) { Set(min_width_, value); }
    float minHeight() const override { return min_height_; }
    void set_minHeight(float value) { Set(min_height_, value); }
    float preferredWidth() const override { return preferred_width_; }
    void set_preferredWidth(float value) { Set(preferred_width_, value); }
    float preferredHeight() const override { return preferred_height_; }
    void set_preferredHeight(float value) { Set(preferred_height_, value); }
    float flexibleWidth() const override { return flexible_width_; }
    void set_flexibleWidth(float value) { Set(flexible_width_, value); }
    float flexibleHeight() const override { return flexible_height_; }
    void set_flexibleHeight(float value) { Set(flexible_height_, value); }
    int layoutPriority() const override { return layout_priority_; }
    void set_layoutPriority(int value);

    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }

    // {"ignoreLayout", "minWidth", "minHeight", "preferredWidth", "preferredHeight",
    //  "flexibleWidth", "flexibleHeight" (-1: not given), "layoutPriority"}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    void Set(float& field, float value);
    // Asks for a rebuild of the layout this rect takes part in.
    void SetDirty();

    bool ignore_layout_ = false;
    float min_width_ = -1.0f;
    float min_height_ = -1.0f;
    float preferred_width_ = -1.0f;
    float preferred_height_ = -1.0f;
    float flexible_width_ = -1.0f;
    float flexible_height_ = -1.0f;
    int layout_priority_ = 1;
};

}  // namespace engine
