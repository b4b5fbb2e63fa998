// The elliptic carousel: item copies on a rotated ellipse around a centre point. Every item has
// an angle c = θ + δ·i; a non-linear mapping spaces the angles (spacing factor AdjustArg), the
// item at the front (angle 0, the bottom of the unrotated ellipse) is largest and most opaque,
// the one at the back (π) smallest and faintest, and the items are drawn back to front. The
// ring turns by horizontal drags through its object's EventTriggerListener, by an optional
// constant auto rotation on the unscaled frame time, and by tweened turns that bring a chosen
// item to TargetAngle. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "host/callbacks/CallbackTypes.h"
#include "platform/core/Collections.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/EventData.h"
#include "platform/ui/RectTransform.h"

class CircleList : public engine::Component {
public:
    static constexpr const char* kTypeName = "CircleList";
    static void Register();

    using FinishInstantiateTpl = callbacks::CircleList_FinishInstantiateTpl;
    using FinishInit = callbacks::CircleList_FinishInit;
    using FinishRotateToFace = callbacks::CircleList_FinishRotateToFace;
    // The item list, shared with the scripts (a change made through either is seen by both).
    using ItemList = System::Collections::Generic::List<engine::Handle<engine::RectTransform>>;

    int32_t ItemCount = 0;
    engine::Handle<engine::RectTransform> ItemRectTpl;  // must carry a button
    float DeltaAngle = 0.0f;
    float TargetAngle = 0.0f;
    float CenterX = 0.0f;
    float CenterY = 0.0f;
    float RadiusX = 500.0f;
    float RadiusY = 500.0f;
    float MinScale = 0.2f;
    float MaxScale = 1.0f;
    float MinAlpha = 0.0f;
    float MaxAlpha = 1.0f;
    float SpeedOnDrag = 0.05f;  // radians per pixel of drag, per second of auto rotation
    float TimeOnAutoRotateEndDrag = 0.3f;
    float MinDistanceStartDrag = 2.0f;
    float AdjustArg = 0.2f;
    float OriginalRotation = 0.0f;  // radians
    bool IsNeedRotateOnClick = true;
    bool IsAutoMove = false;
    bool IsFade = true;  // items need a canvas group then
    bool IsDragable = true;
    bool IsAutoSetDeltaAngle = true;
    FinishInstantiateTpl onItemInited;
    FinishInit onFinishInited;
    FinishRotateToFace onRotateToFace;

    const std::shared_ptr<ItemList>& ItemTransformList() const { return items_; }
    // None leaves an empty list.
    void set_ItemTransformList(std::shared_ptr<ItemList> items);

    // A missing template, button, canvas group or pointer relay raises the missing-object error.
    void Init();
    void AddItem(engine::RectTransform* item);
    // IndexOutOfRangeError for an index outside 0 to the item count; nothing changes then.
    void InsertItem(int index, engine::RectTransform* item);
    void BatchAddItem(const ItemList& items);
    void RemoveItem(engine::RectTransform* item);
    void SetRotateAngle(float angle);
    float AddToRotateAngle(float delt);
    float CalculateItemRealAngle(engine::RectTransform* item) const;
    void RotateItemToTarget(engine::RectTransform* item);
    void SetItemToTargetDirectly(engine::RectTransform* item);
    void StepAutoRotation();

    void Update() override;
    void OnEnable() override {}
    void OnDisable() override {}
    // Takes its drag handlers out of the pointer relay, which outlives it on the same object.
    void OnDestroy() override;

    // The drag handlers Init puts into the pointer relay.
    void OnBeginDrag(std::shared_ptr<engine::SceneObject> go,
                     std::shared_ptr<engine::PointerEventData> eventData);
    void OnDrag(std::shared_ptr<engine::SceneObject> go,
                std::shared_ptr<engine::PointerEventData> eventData);
    void OnEndDrag(std::shared_ptr<engine::SceneObject> go,
                   std::shared_ptr<engine::PointerEventData> eventData);

    float rotateAngle() const { return mRotateAngle; }
    float deltaAngle() const { return mDeltaAngle; }
    bool dragging() const { return mIsDragging; }
    const ItemList& drawingList() const { return mDrawList; }

    // The fields above (not the callbacks) by name; ItemRectTpl as a reference.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

    static float Wrap(float angle);

private:
    void Layout();
    void ResetDeltaAngle();
    // The item's place in the list, -1 when it is none of them.
    int IndexOf(const engine::RectTransform* item) const;
    void PutUnder(engine::RectTransform& item);
    void ListenToClicks(engine::RectTransform& item);
    void FrontItemToTarget();
    void RaiseRotateToFace(engine::RectTransform* item);

    std::shared_ptr<ItemList> items_ = std::make_shared<ItemList>();
    ItemList mDrawList;  // the same items, kept in drawing order
    float mRotateAngle = 0.0f;
    float mDragStartX = 0.0f;
    float mDeltaAngle = 0.0f;
    bool mIsDragging = false;
};
