// Layout groups that place their children in one row (horizontal) or one column (vertical):
// spacing between them, and per axis whether the group sets the children's sizes (child control,
// from their layout sizes) and whether they share the surplus space (force expand). Across the
// row each child gets the row's inner size, aligned by the child alignment.
#pragma once

#include "platform/ui/LayoutGroup.h"

namespace engine {

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return spacing_; }
    void set_spacing(float value);
    bool childForceExpandWidth() const { return force_expand_[0]; }
    void set_childForceExpandWidth(bool value) { SetFlag(force_expand_[0], value); }
    bool childForceExpandHeight() const { return force_expand_[1]; }
    void set_childForceExpandHeight(bool value) { SetFlag(force_expand_[1], value); }
    bool childControlWidth() const { return control_[0]; }
    void set_childControlWidth(bool value) { SetFlag(control_[0], value); }
    bool childControlHeight() const { return control_[1]; }
    void set_childControlHeight(bool value) { SetFlag(control_[1], value); }

    // {"padding": [left, right, top, bottom], "childAlignment": 0..8, "spacing",
    //  "childForceExpandWidth", "childForceExpandHeight", "childControlWidth", "childControlHeight"}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    virtual void CalcAlongAxis(int axis, bool isVertical);
    virtual void SetChildrenAlongAxis(int axis, bool isVertical);
    void GetChildSizes(RectTransform* child, int axis, bool controlSize, bool childForceExpand,
                       float& min, float& preferred, float& flexible) const;

private:
    void SetFlag(bool& flag, bool value);

    float spacing_ = 0.0f;
    bool force_expand_[2] = {true, true};
    bool control_[2] = {true, true};
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

}  // namespace engine
