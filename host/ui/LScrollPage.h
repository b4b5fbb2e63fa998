// The paged scroll list: `DataCount` records on one axis, of which only those near the view are
// bound to copies of an item template taken from a pool; a finger drag moves the list by a
// clamped step per frame, a release glides on and then moves the record nearest the pitch point
// to the view point with an ease; items scale and fade by their distance from the pitch point;
// an optional scroll bar follows. Item init, click, pitch, recycle and progress go to script
// callbacks. Main thread only: pointer handlers, the per-frame update and two routines.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/callbacks/CallbackTypes.h"
#include "platform/core/Collections.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/core/Vector2.h"
#include "platform/ui/EventHandlers.h"

namespace engine {
class RectTransform;
class Scrollbar;
class Transform;
}  // namespace engine

enum class LScrollType : int32_t { Horizontal = 0, Vertical = 1 };

// One record of the list.
class LScrollData {
public:
    LScrollData(int32_t index, engine::Handle<engine::RectTransform> rt, engine::Vector2 pos,
                engine::Vector2 posMask, engine::Vector2 posContent, engine::Vector2 scaleMask,
                float alphaMask);

    int32_t dataIndex;
    engine::Handle<engine::RectTransform> rectTransform;  // the bound copy; none when not shown
    engine::Vector2 anchorPosition;                       // list coordinates
    engine::Vector2 posToMask;
    engine::Vector2 posToContent;
    engine::Vector2 scale;
    float alaph;
};

// The page's lists, handed to scripts by reference.
using LScrollDataList = System::Collections::Generic::List<std::shared_ptr<LScrollData>>;
using LScrollNodeList = System::Collections::Generic::List<engine::Handle<engine::Transform>>;

class LScrollPage : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler {
public:
    using LScrollItemCallback = callbacks::LScrollPage_LScrollItemCallback;
    static constexpr const char* kTypeName = "LScrollPage";
    // Registers the page and its item for scenes and templates.
    static void Register();

    bool IsAutoInit = true;
    int32_t DataCount = 0;
    engine::Handle<engine::Transform> ItemTemplate;
    int32_t MiddleIndexOnInit = 0;  // kept for the scripts; not read
    engine::Handle<engine::RectTransform> PoolContainer;
    engine::Handle<engine::RectTransform> Content;
    engine::Vector2 ContentAnchorPosition;
    engine::Handle<engine::RectTransform> MaskRect;
    engine::Vector2 MarginSize;
    engine::Vector2 ItemSize;
    LScrollType ScrollType = LScrollType::Horizontal;
    float PicthScale = 1.0f;
    float NarrowScale = 1.0f;
    int32_t PitchItemNum = 1;
    float ScrollDis = 60.0f;
    float ClickDis = 3.0f;  // screen pixels
    float ScrollCoefficient = 0.0f;
    float DirectMoveTime = 0.35f;  // seconds
    float MinMoveDisOnUp = 0.5f;
    float MoveBackCoefficient = 0.15f;
    engine::Handle<engine::Scrollbar> ScrollBar;
    int32_t ScrollBarHideCount = 1;
    bool IsFadeMode = false;
    float NormalAlpha = 1.0f;
    float PitchAlpha = 1.0f;
    bool IsBanScroll = false;
    bool IsBanItemClick = false;
    bool TestDirectMove = false;
    int32_t MoveDataIndex = 0;
    std::shared_ptr<LScrollDataList> ScrollDataList;
    std::shared_ptr<LScrollDataList> ShowDataList;
    std::shared_ptr<LScrollNodeList> PoolTFList;
    bool isDraging = false;
    engine::Vector2 mouseVector;
    engine::Vector2 moveVector;
    engine::Vector2 MaskSize;
    engine::Vector2 MaskPos;
    int32_t NowDataID = -1;
    LScrollItemCallback itemInitedCallback;
    LScrollItemCallback itemClickCallback;
    LScrollItemCallback itemPitchCallback;
    LScrollItemCallback itemRecycleCallback;
    callbacks::System_Action_float itemMoveCallback;

    void Init(int32_t defultID);
    void MoveToItemID(int32_t scrollDataID);
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void RecycleTFForShow();
    void FilteDataListForShow();
    void UpdateMaskItems();
    void SortItemScaleToLast();
    // The per-record steps; a missing record is the missing-object error.
    void CalItemPosToMask(LScrollData* data);
    void CalItemPosToContent(LScrollData* data);
    void CalItemScaleToMask(LScrollData* data);
    void CalItemUIDataToMask(LScrollData* data);
    void SetItemUI(LScrollData* data);
    void BindItemRectFromPool(LScrollData* data);

    // The press and release of the page, also reached through its items.
    void OnScrollDown();
    void OnScrollUp();
    // The scroll bar's value-changed listener.
    void SetScrollBarValue(float value);
    // The scroll position's share of the list: MaskPos on the axis / (step x (DataCount - 1)),
    // 0 when that divides by zero.
    float Progress() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Every field above that a template sets, by its name; references as {"$ref": ...}.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    int axis() const { return ScrollType == LScrollType::Horizontal ? 0 : 1; }
    float step() const;
    float reach() const;
    bool IsNear(const LScrollData& data) const;
    void Refresh();
    void MoveScrollItem(engine::Vector2 d);
    void UpdateScrollBar(float value);
    void StopGlide();
    void StopMove();
    engine::Routine moveBack();
    engine::Routine moveToItem(int32_t id);
    engine::Callback<void(float)> BarListener();

    engine::RoutineHandle glide_;
    engine::RoutineHandle move_;
};

// The component on the item template.
class LScrollItem : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler {
public:
    static constexpr const char* kTypeName = "LScrollItem";

    engine::Handle<LScrollPage> scrollPage;
    int32_t ItemID = 0;  // the bound record; -1 after recycling
    engine::Vector2 lastPointer;
    engine::Handle<engine::RectTransform> rectTF;

    void OnScrollInit(LScrollPage* page, int32_t itemID, engine::RectTransform* rt);
    void OnScrollClick();
    void OnScrollPitch();
    void OnScrollRecycle();
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
};
