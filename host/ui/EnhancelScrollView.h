// The curve carousel: an odd number of items (the children's EnhanceItem components) whose x
// positions and scales come from two keyframed curves sampled at each item's offset around a
// moving value. A click on a side item moves the value linearly so that this item comes to the
// centre; a click on the centre item raises onCenterClick. The current instance is the last one
// woken (GetInstance); items click through it. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "host/callbacks/CallbackTypes.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Collections.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector3.h"

class EnhanceItem : public engine::Component {
public:
    static constexpr const char* kTypeName = "EnhanceItem";
    static void Register();

    int32_t scrollViewItemIndex = 0;
    bool inRightArea = false;  // kept for the scripts; nothing here reads it
    engine::Vector3 targetPos{1.0f, 1.0f, 1.0f};
    engine::Vector3 targetScale{1.0f, 1.0f, 1.0f};

    // Adds a button to its object when it has none and listens to its clicks.
    void Start() override;
    // The click: SetHorizontalTargetItemIndex(its index) on the current instance, when one lives.
    void OnClick();
    // targetPos = (x, y, its z), targetScale = (scale, scale, 1), both applied to its node.
    void UpdateScrollViewItems(float x, float y, float scale);

    // {"scrollViewItemIndex": int, "inRightArea": bool}, optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};

class EnhancelScrollView : public engine::Component {
public:
    static constexpr const char* kTypeName = "EnhancelScrollView";
    static void Register();

    using CenterClick = callbacks::EnhancelScrollView_CenterClick;
    // Shared with the scripts, as the list itself.
    using ItemList = System::Collections::Generic::List<engine::Handle<EnhanceItem>>;

    std::shared_ptr<engine::AnimationCurve> scaleCurve;
    std::shared_ptr<engine::AnimationCurve> positionCurve;
    float posCurveFactor = 500.0f;
    float yPositionValue = 46.0f;
    std::shared_ptr<ItemList> scrollViewItems;
    std::vector<engine::Handle<engine::Transform>>
        textureTargets;  // the items' nodes, drawing order
    engine::Handle<EnhanceItem> centerItem;
    bool canChangeItem = true;
    float dFactor = 0.2f;
    std::vector<float> moveHorizontalValues;  // per item: 0.5 - its offset
    std::vector<float> dHorizontalValues;     // per item: its offset
    float horizontalValue = 0.0f;
    float horizontalTargetValue = 0.1f;
    float originHorizontalValue = 0.1f;
    float duration = 0.2f;
    float currentDuration = 0.0f;
    CenterClick onCenterClick;

    // The last woken instance that still lives; none otherwise.
    static EnhancelScrollView* GetInstance();

    void Awake() override;
    void Start() override;
    // The per-frame move; a curve that is none raises the missing-object error here.
    void Update() override;

    void UpdateEnhanceScrollView(float fValue);
    // Nothing while a move runs; an index that names no item raises IndexOutOfRangeError.
    void SetHorizontalTargetItemIndex(int itemIndex);
    void SortDepth();

    // {"scaleCurve", "positionCurve" (curves, docs/formats.md), "posCurveFactor",
    // "yPositionValue", "dFactor", "duration", "horizontalValue", "horizontalTargetValue",
    // "originHorizontalValue"}, each optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    EnhanceItem& ItemAt(int index) const;
};
