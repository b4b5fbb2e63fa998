/*
 * Shows a long row or column of records with node copies for just those near the mask. Content
 * stays put; MaskPos is the view point among the records' fixed positions, and scrolling means
 * changing it and calling Refresh, which recycles, selects, places and orders the copies. Init
 * must run first, as it builds the records and measures the mask. Drags move the view point from
 * Update, moveBack glides on after a release and picks the nearest record, and moveToItem eases
 * onto a record. LScrollItem hands presses to the page and raises the page's callbacks.
 */
#include "host/ui/LScrollPage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "host/ui/WidgetFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/device/Input.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

using engine::Mathf;
using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;

namespace {

RectTransform* RectOf(engine::Transform* node) {
    return dynamic_cast<RectTransform*>(node);
}

void SetGroupAlpha(RectTransform* rect, float alpha) {
    if (auto* group = rect->sceneObject()->GetComponent<engine::CanvasGroup>()) {
        group->set_alpha(alpha);
    }
}

LScrollData& Record(LScrollData* data) {
    if (data == nullptr) {
        throw engine::NullReferenceError();
    }
    return *data;
}

// Null for a copy without an LScrollItem: it is placed and scaled all the same, but raises no item
// callbacks.
LScrollItem* ItemOf(RectTransform* rect) {
    return rect != nullptr ? rect->sceneObject()->GetComponent<LScrollItem>() : nullptr;
}

}  // namespace

LScrollData::LScrollData(int32_t index, engine::Handle<RectTransform> rt, Vector2 pos,
                         Vector2 posMask, Vector2 posContent, Vector2 scaleMask, float alphaMask)
    : dataIndex(index),
      rectTransform(std::move(rt)),
      anchorPosition(pos),
      posToMask(posMask),
      posToContent(posContent),
      scale(scaleMask),
      alaph(alphaMask) {}

void LScrollPage::Register() {
    engine::ComponentRegistry::Register<LScrollPage>(kTypeName);
    engine::ComponentRegistry::Register<LScrollItem>(LScrollItem::kTypeName);
}

// Distance between the centres of neighbouring records along the scroll axis.
float LScrollPage::step() const {
    return ItemSize[axis()] + MarginSize[axis()];
}

// Centre distance at which a record's box just touches the mask's edge: a mask of 400 and items of
// 100 give 250.
float LScrollPage::reach() const {
    return (MaskSize[axis()] + ItemSize[axis()]) / 2.0f;
}

bool LScrollPage::IsNear(const LScrollData& data) const {
    return (data.anchorPosition - MaskPos).magnitude() <= reach();
}

// How far the view point has come from the first record towards the last, not clamped. Horizontal
// example: 5 records at a step of 110 span 440, so MaskPos.x = 220 gives 0.5.
float LScrollPage::Progress() const {
    const float span = step() * static_cast<float>(static_cast<int64_t>(DataCount) - 1);
    if (DataCount <= 1 || span == 0.0f) {
        return 0.0f;  // one record (or a zero step) would divide by zero
    }
    return MaskPos[axis()] / span;
}

// Built afresh on each call, so removing a listener relies on two callbacks of the same object and
// method comparing equal.
engine::Callback<void(float)> LScrollPage::BarListener() {
    return engine::Callback<void(float)>::Bind(this, &LScrollPage::SetScrollBarValue);
}

// Rebuilds the records from the current fields, so it has to run again after DataCount or a size
// changes. Copies already waiting in PoolTFList are kept for reuse. MaskSize and MaskPos must be
// set before Refresh, since the near test reads both.
void LScrollPage::Init(int32_t defultID) {
    NowDataID = -1;
    ScrollDataList = std::make_shared<LScrollDataList>();
    ShowDataList = std::make_shared<LScrollDataList>();
    const float s = step();
    for (int32_t i = 0; i < DataCount; ++i) {
        // With a step of 110, record 3 lies at x = 330, or at y = -330 in a vertical list, where
        // later records lie lower.
        const float along = static_cast<float>(i) * s;
        const Vector2 anchor =
            ScrollType == LScrollType::Horizontal ? Vector2{along, 0.0f} : Vector2{0.0f, -along};
        ScrollDataList->push_back(std::make_shared<LScrollData>(i, engine::Handle<RectTransform>(),
                                                                anchor, Vector2::zero,
                                                                Vector2::zero, Vector2::one, 1.0f));
    }
    if (engine::Scrollbar* bar = ScrollBar.get()) {
        // The handle shrinks as records are added: 11 of them give a size of 1 / 10.
        const bool shown = DataCount > ScrollBarHideCount;
        bar->sceneObject()->SetActive(shown);
        // One record gives 1 / 0, which the bar's clamp turns into a full handle.
        bar->set_size(shown ? 1.0f / static_cast<float>(static_cast<int64_t>(DataCount) - 1)
                            : 1.0f);
        UpdateScrollBar(0.0f);
    }
    RectTransform& content = widget_fields::Require(Content);
    content.set_anchorMin({0.5f, 0.5f});
    content.set_anchorMax({0.5f, 0.5f});
    content.set_pivot({0.5f, 0.5f});
    content.set_anchoredPosition(ContentAnchorPosition);
    MaskSize = widget_fields::Require(MaskRect).rect().size();
    // Makes MaskPos + ContentAnchorPosition zero, so CalItemPosToContent gives record 0 the offset
    // (0, 0) within the content.
    MaskPos = -ContentAnchorPosition;
    if (!PoolTFList) {
        PoolTFList = std::make_shared<LScrollNodeList>();
    }
    // Runs backwards because DestroyImmediate takes a child out at once and the indexes after it
    // shift. This also removes copies that were bound to the records of an earlier Init.
    for (int i = content.childCount() - 1; i >= 0; --i) {
        engine::Object::DestroyImmediate(content.GetChild(i)->sceneObject());
    }
    Refresh();
    // Even for a record already in place this starts a move, whose end sets NowDataID and raises
    // the pitch callback. With an index out of range NowDataID stays at -1.
    if (!ScrollDataList->empty() && defultID >= 0 &&
        defultID < static_cast<int32_t>(ScrollDataList->size())) {
        MoveToItemID(defultID);
    }
}

// The order matters. Recycling reads the old ShowDataList, which the filter then clears; done
// later, records that left the view would keep their copies. It also frees copies for the binding
// in UpdateMaskItems, and the sort needs the scales computed there.
void LScrollPage::Refresh() {
    RecycleTFForShow();
    FilteDataListForShow();
    UpdateMaskItems();
    SortItemScaleToLast();
}

void LScrollPage::RecycleTFForShow() {
    if (!ShowDataList) {
        return;
    }
    for (const auto& data : *ShowDataList) {
        RectTransform* copy = data->rectTransform.get();
        if (IsNear(*data) || copy == nullptr) {
            continue;
        }
        copy->SetParent(PoolContainer.get(), false);
        copy->set_anchoredPosition(Vector2::zero);
        // A zero scale hides the copy while it waits, without deactivating it; SetItemUI sets the
        // scale again on reuse.
        copy->set_localScale(Vector3::zero);
        if (IsFadeMode) {
            SetGroupAlpha(copy, 1.0f);
        }
        if (!PoolTFList) {
            PoolTFList = std::make_shared<LScrollNodeList>();
        }
        PoolTFList->push_back(engine::HandleOf<engine::Transform>(copy));
        data->rectTransform = {};
        data->alaph = 1.0f;
        data->posToContent = Vector2::zero;
        data->posToMask = Vector2::zero;
        data->scale = Vector2::one;
        // Told last, when the record has let go of the copy and the copy is back in the pool.
        if (LScrollItem* item = ItemOf(copy)) {
            item->OnScrollRecycle();
        }
    }
}

// Collects the near records in index order. Horizontal example with step 110, mask 400, reach 250,
// no content offset and a view point of 1100: partStart is 10 - 2 = 8 and firstNear 7 - 1 = 6, so
// the scan starts at 6, takes records 8 to 12 (880 to 1320) and stops at 13 (1430 > 1350).
void LScrollPage::FilteDataListForShow() {
    if (!ShowDataList || !ScrollDataList) {
        return;
    }
    ShowDataList->clear();
    if (ScrollDataList->empty()) {
        return;
    }
    const LScrollDataList& all = *ScrollDataList;
    const int a = axis();
    const float r = reach();
    const float first = all.front()->anchorPosition[a];
    const float last = all.back()->anchorPosition[a];
    const float m = MaskPos[a];
    const bool beyond = ScrollType == LScrollType::Vertical ? (first + r < m || last - r > m)
                                                            : (first - r > m || last + r < m);
    // The view point is past one end by more than the reach, so nothing can show and the list
    // stays empty; moveBack then returns to an end record.
    if (beyond) {
        return;
    }
    // The scan start: the smaller of the Part's start and the first near record, so a non-zero
    // ContentAnchorPosition cannot make it pass near records (they would stay bound, unseen).
    const float s = step();
    int64_t start = 0;
    // The divisions below need a positive step; otherwise the scan starts at record 0.
    if (s > 0.0f) {
        const int64_t fromPosition =
            Mathf::FloorToInt((MaskPos + ContentAnchorPosition).magnitude() / s);
        const int64_t halfMask = Mathf::CeilToInt((MaskSize[a] / 2.0f) / s);
        const int64_t partStart = std::max<int64_t>(0, fromPosition - halfMask);
        // Records along the axis lie at i x step (horizontal) or -i x step (vertical); a
        // near record lies within `r` of the view point along it. One record of slack covers
        // the rounding; records before the first near one are skipped by the scan anyway.
        const float along = ScrollType == LScrollType::Horizontal ? m : -m;
        const int64_t firstNear =
            std::max<int64_t>(0, static_cast<int64_t>(Mathf::FloorToInt((along - r) / s)) - 1);
        start = std::min(partStart, firstNear);
    }
    for (size_t i = static_cast<size_t>(start); i < all.size(); ++i) {
        const auto& data = all[i];
        if (IsNear(*data)) {
            ShowDataList->push_back(data);
        }
        const float p = data->anchorPosition[a];
        // Positions run one way along the axis, so once a record lies past the far edge no later
        // one can be near.
        if (ScrollType == LScrollType::Vertical ? p < m - r : p > m + r) {
            break;
        }
    }
}

void LScrollPage::UpdateMaskItems() {
    if (!ShowDataList) {
        return;
    }
    const LScrollDataList shown = *ShowDataList;  // a callback may change the list
    for (const auto& data : shown) {
        CalItemUIDataToMask(data.get());
        // A copy that is still bound is only moved and scaled; OnScrollInit runs once per binding,
        // after the copy has been placed.
        if (data->rectTransform.get() != nullptr) {
            SetItemUI(data.get());
            continue;
        }
        BindItemRectFromPool(data.get());
        SetItemUI(data.get());
        RectTransform* copy = data->rectTransform.get();
        if (LScrollItem* item = ItemOf(copy)) {
            item->OnScrollInit(this, data->dataIndex, copy);
        }
    }
}

// Puts the copy with the largest scale last among its siblings, so it is drawn over its
// neighbours. With scales 0.6, 0.8, 1.0, 0.8 the first three go to the end in turn and 1.0 stays
// last; of equal largest scales the first one wins.
void LScrollPage::SortItemScaleToLast() {
    if (!ShowDataList) {
        return;
    }
    float largest = 0.0f;
    for (const auto& data : *ShowDataList) {
        if (data->scale.x > largest) {
            largest = data->scale.x;
            if (RectTransform* copy = data->rectTransform.get()) {
                copy->SetAsLastSibling();
            }
        }
    }
}

void LScrollPage::CalItemPosToMask(LScrollData* record) {
    LScrollData& data = Record(record);
    data.posToMask = data.anchorPosition - MaskPos;
}

// Subtracting ContentAnchorPosition as well makes up for the offset Init gave the content itself.
// The component across the scroll axis is held at 0.
void LScrollPage::CalItemPosToContent(LScrollData* record) {
    LScrollData& data = Record(record);
    if (ScrollType == LScrollType::Horizontal) {
        data.posToContent = {data.anchorPosition.x - (MaskPos.x + ContentAnchorPosition.x), 0.0f};
    } else {
        data.posToContent = {0.0f, data.anchorPosition.y - (MaskPos.y + ContentAnchorPosition.y)};
    }
}

// Blends from PicthScale at the content's centre to NarrowScale at PitchItemNum steps away. With
// scales 1.0 and 0.6, PitchItemNum 1 and step 110, a record 55 away has r = 0.5 and scale 0.8. A
// PitchItemNum of 0 gives r = 0 and so PicthScale throughout. The alpha follows the same r, from
// PitchAlpha to NormalAlpha.
void LScrollPage::CalItemScaleToMask(LScrollData* record) {
    LScrollData& data = Record(record);
    const float n = static_cast<float>(PitchItemNum);
    const float distance = data.posToContent.magnitude();
    const float span = step() * n;
    // The cap is n itself, as the list has always had it.
    const float r = span != 0.0f ? std::min(distance / span, n) : (distance > 0.0f ? n : 0.0f);
    const float s = NarrowScale + (1.0f - r) * (PicthScale - NarrowScale);
    data.scale = {s, s};
    if (IsFadeMode) {
        data.alaph = PitchAlpha + r * (NormalAlpha - PitchAlpha);
    }
}

// The scale is computed from posToContent, so it has to come after it.
void LScrollPage::CalItemUIDataToMask(LScrollData* record) {
    LScrollData& data = Record(record);
    CalItemPosToMask(&data);
    CalItemPosToContent(&data);
    CalItemScaleToMask(&data);
}

void LScrollPage::SetItemUI(LScrollData* record) {
    LScrollData& data = Record(record);
    RectTransform* copy = data.rectTransform.get();
    if (copy == nullptr) {
        return;
    }
    // The parent is set first, because the anchored position and the size both refer to the
    // parent's rectangle.
    copy->SetParent(Content.get(), false);
    copy->set_anchoredPosition(data.posToContent);
    copy->set_localScale({data.scale.x, data.scale.y, 1.0f});
    copy->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, ItemSize.x);
    copy->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, ItemSize.y);
    if (IsFadeMode) {
        SetGroupAlpha(copy, data.alaph);
    }
}

// Gives the record a copy but does not place it: a new one starts under PoolContainer, and
// SetItemUI, called next, moves it into Content. The template's transform has to be a
// RectTransform, as RectOf gives null for others.
void LScrollPage::BindItemRectFromPool(LScrollData* record) {
    LScrollData& data = Record(record);
    if (!PoolTFList) {
        PoolTFList = std::make_shared<LScrollNodeList>();
    }
    while (!PoolTFList->empty()) {
        engine::Handle<engine::Transform> node = PoolTFList->back();
        PoolTFList->pop_back();
        if (RectTransform* rect = RectOf(node.get())) {  // a copy destroyed meanwhile is dropped
            data.rectTransform = engine::HandleOf(rect);
            return;
        }
    }
    engine::Transform& tpl = widget_fields::Require(ItemTemplate);
    auto copy = engine::SceneObject::Instantiate(*tpl.sceneObject(), PoolContainer.get());
    data.rectTransform = engine::HandleOf(RectOf(copy->transform()));
}

// The finger takes over: both routines write MaskPos and would pull against the drag. Clearing
// moveVector keeps the speed of an earlier glide out of the new drag.
void LScrollPage::OnScrollDown() {
    isDraging = true;
    StopGlide();
    StopMove();
    moveVector = Vector2::zero;
}

// moveVector is left at the last drag step on purpose, since moveBack starts with it as its speed.
void LScrollPage::OnScrollUp() {
    isDraging = false;
    mouseVector = Vector2::zero;
    StopGlide();
    glide_ = StartRoutine(moveBack());
}

void LScrollPage::OnPointerDown(engine::PointerEventData& eventData) {
    (void)eventData;
    // The press may already have come through LScrollItem::OnPointerDown; the test keeps it from
    // starting the drag again.
    if (!isDraging) {
        OnScrollDown();
    }
}

void LScrollPage::OnPointerUp(engine::PointerEventData& eventData) {
    (void)eventData;
    if (isDraging && !IsBanScroll) {
        OnScrollUp();
    }
}

void LScrollPage::Update() {
    if (isDraging) {
        if (engine::Input::touchCount() > 0) {
            // The view point moves against the finger, so the records follow it. A finger at rest
            // gives a zero delta, so a release after a pause has no speed left to glide with.
            moveVector = -engine::Input::GetTouch(0).deltaPosition;
            moveVector[1 - axis()] = 0.0f;
        }
        if (!IsBanScroll && ShowDataList && !ShowDataList->empty()) {
            MoveScrollItem(moveVector);
        }
    }
    // A one-shot request: the flag is cleared even when a drag keeps the move from starting.
    if (TestDirectMove) {
        TestDirectMove = false;
        if (!isDraging) {
            MoveToItemID(MoveDataIndex);
        }
    }
}

void LScrollPage::MoveScrollItem(Vector2 d) {
    // Steps shorter than 0.00001 count as standing still and cause no refresh and no callback.
    if (d.sqrMagnitude() < 1e-10f) {
        return;
    }
    d.x = Mathf::Clamp(d.x, -ScrollDis, ScrollDis);
    d.y = Mathf::Clamp(d.y, -ScrollDis, ScrollDis);
    // In all the view moves by d x (dt + 2k). A ScrollCoefficient of 0.6 gives k = 0.5, so at dt =
    // 0.02 a step of 10 moves it by 10.2; a larger coefficient moves it less.
    const float k = (1.0f - ScrollCoefficient) + 0.1f;
    const float dt = engine::Time::deltaTime();
    MaskPos += d * dt + 2.0f * k * d;
    Refresh();
    const float p = Progress();
    UpdateScrollBar(p);
    if (!itemMoveCallback.empty()) {
        itemMoveCallback.Invoke(p);
    }
}

engine::Routine LScrollPage::moveBack() {
    float elapsed = 0.0f;
    // Each frame moveVector loses a share of itself: MoveBackCoefficient 0.5 and ScrollCoefficient
    // 0.6 give 0.5 x 0.6 + 0.1 = 0.4, so 10 becomes 6, then 3.6. DirectMoveTime bounds the glide
    // when the speed falls too slowly.
    while (moveVector.magnitude() >= MinMoveDisOnUp && elapsed < DirectMoveTime) {
        MoveScrollItem(moveVector);
        moveVector =
            moveVector + (Vector2::zero - moveVector) *
                             Mathf::Clamp01(MoveBackCoefficient * ScrollCoefficient + 0.1f);
        elapsed += engine::Time::deltaTime();
        co_yield engine::Yield::NextFrame();
    }
    int32_t target = -1;
    const int32_t lastRecord =
        ScrollDataList ? static_cast<int32_t>(ScrollDataList->size()) - 1 : -1;
    // With nothing near, the view goes back to an end record. If there are no records at all,
    // MoveToItemID ignores either index.
    if (!ShowDataList || ShowDataList->empty()) {
        const bool atStart = ScrollType == LScrollType::Horizontal
                                 ? MaskPos.x <= -ContentAnchorPosition.x
                                 : MaskPos.y > -ContentAnchorPosition.y;
        target = atStart ? 0 : lastRecord;
    } else {
        float nearest = 0.0f;
        for (const auto& data : *ShowDataList) {
            const float distance = data->posToContent.magnitude();
            if (target < 0 || distance <= nearest) {  // on equal distances the later one
                nearest = distance;
                target = data->dataIndex;
            }
        }
    }
    MoveToItemID(target);
}

void LScrollPage::MoveToItemID(int32_t scrollDataID) {
    if (!ScrollDataList || scrollDataID < 0 ||
        scrollDataID >= static_cast<int32_t>(ScrollDataList->size())) {
        return;  // no record of that index: no move
    }
    // Only move_ is stopped, not glide_, because moveBack ends by calling this method from inside
    // the glide.
    StopMove();
    move_ = StartRoutine(moveToItem(scrollDataID));
}

engine::Routine LScrollPage::moveToItem(int32_t id) {
    // Shares ownership of the record, so an Init that replaces the list cannot free it during the
    // move.
    const std::shared_ptr<LScrollData> target = (*ScrollDataList)[static_cast<size_t>(id)];
    const Vector2 v = target->anchorPosition - MaskPos;
    const Vector2 start = MaskPos;
    float elapsed = 0.0f;
    // The time is added before t is taken, so the pass that ends the loop has t = 1 and lands on
    // the record.
    while (elapsed <= DirectMoveTime) {
        elapsed += engine::Time::deltaTime();
        const float t = DirectMoveTime > 0.0f ? Mathf::Clamp01(elapsed / DirectMoveTime) : 1.0f;
        // Follows a quarter circle, fast at first and slow at the end: at t = 0.5, e is
        // sqrt(0.75), about 0.87 of the way.
        const float e = std::sqrt(1.0f - (1.0f - t) * (1.0f - t));
        // The last step lands on the record itself, not on start + v, which may round apart.
        MaskPos = t >= 1.0f ? target->anchorPosition : start + v * e;
        Refresh();
        const float p = Progress();
        UpdateScrollBar(p);
        if (!itemMoveCallback.empty()) {
            itemMoveCallback.Invoke(p);
        }
        co_yield engine::Yield::NextFrame();
    }
    // Set before the pitch callback, so a listener sees the new index. The copy is looked up only
    // now, because the Refresh calls above may have bound another one.
    NowDataID = id;
    if (LScrollItem* item = ItemOf(target->rectTransform.get())) {
        item->OnScrollPitch();
    }
    co_yield engine::Yield::NextFrame();
}

// The listener is taken off while the value is set; otherwise the page's own progress would come
// back through SetScrollBarValue and start a new move on each step. Adding it afterwards is also
// what first connects the bar, on the call from Init.
void LScrollPage::UpdateScrollBar(float value) {
    engine::Scrollbar* bar = ScrollBar.get();
    if (bar == nullptr || DataCount <= ScrollBarHideCount) {
        return;
    }
    const auto event = bar->onValueChanged();
    event->RemoveListener(BarListener());
    bar->set_value(value);
    event->AddListener(BarListener());
}

// Turns a bar value into a record index: with 5 records, 0.5 gives 4 x 0.5 = 2. Values that lead
// outside the records are dropped by MoveToItemID.
void LScrollPage::SetScrollBarValue(float value) {
    if (DataCount < 2) {
        MoveToItemID(0);
        return;
    }
    MoveToItemID(Mathf::ToIntSaturated(static_cast<float>(DataCount - 1) * value));
}

void LScrollPage::StopGlide() {
    if (glide_.running()) {
        StopRoutine(glide_);
    }
    glide_ = {};
}

void LScrollPage::StopMove() {
    if (move_.running()) {
        StopRoutine(move_);
    }
    move_ = {};
}

// Without IsAutoInit the owner has to call Init; until then MoveToItemID finds no list and
// returns.
void LScrollPage::Start() {
    if (IsAutoInit) {
        Init(0);
    }
}

// The routines work on this page's state, and the bar may outlive the page, so both ties are cut
// before the callbacks are cleared.
void LScrollPage::OnDestroy() {
    StopGlide();
    StopMove();
    if (engine::Scrollbar* bar = ScrollBar.get()) {
        bar->onValueChanged()->RemoveListener(BarListener());
    }
    itemInitedCallback = {};
    itemClickCallback = {};
    itemPitchCallback = {};
    itemRecycleCallback = {};
    itemMoveCallback = {};
}

// Only stores the values; the records and the bar's handle size follow at the next Init.
void LScrollPage::LoadFields(const nlohmann::json& fields) {
    using widget_fields::Read;
    widget_fields::CheckObject(fields, kTypeName);
    Read(fields, "IsAutoInit", IsAutoInit);
    Read(fields, "DataCount", DataCount);
    Read(fields, "ItemTemplate", ItemTemplate);
    Read(fields, "MiddleIndexOnInit", MiddleIndexOnInit);
    Read(fields, "PoolContainer", PoolContainer);
    Read(fields, "Content", Content);
    Read(fields, "ContentAnchorPosition", ContentAnchorPosition);
    Read(fields, "MaskRect", MaskRect);
    Read(fields, "MarginSize", MarginSize);
    Read(fields, "ItemSize", ItemSize);
    widget_fields::ReadEnum(fields, "ScrollType", 2, ScrollType);
    Read(fields, "PicthScale", PicthScale);
    Read(fields, "NarrowScale", NarrowScale);
    Read(fields, "PitchItemNum", PitchItemNum);
    Read(fields, "ScrollDis", ScrollDis);
    Read(fields, "ClickDis", ClickDis);
    Read(fields, "ScrollCoefficient", ScrollCoefficient);
    Read(fields, "DirectMoveTime", DirectMoveTime);
    Read(fields, "MinMoveDisOnUp", MinMoveDisOnUp);
    Read(fields, "MoveBackCoefficient", MoveBackCoefficient);
    Read(fields, "ScrollBar", ScrollBar);
    Read(fields, "ScrollBarHideCount", ScrollBarHideCount);
    Read(fields, "IsFadeMode", IsFadeMode);
    Read(fields, "NormalAlpha", NormalAlpha);
    Read(fields, "PitchAlpha", PitchAlpha);
    Read(fields, "IsBanScroll", IsBanScroll);
    Read(fields, "IsBanItemClick", IsBanItemClick);
}

// The keys are the same ones LoadFields reads, so a new field has to go into both.
nlohmann::json LScrollPage::SaveFields() const {
    using widget_fields::Json;
    return {{"IsAutoInit", IsAutoInit},
            {"DataCount", DataCount},
            {"ItemTemplate", Json(ItemTemplate.get())},
            {"MiddleIndexOnInit", MiddleIndexOnInit},
            {"PoolContainer", Json(PoolContainer.get())},
            {"Content", Json(Content.get())},
            {"ContentAnchorPosition", Json(ContentAnchorPosition)},
            {"MaskRect", Json(MaskRect.get())},
            {"MarginSize", Json(MarginSize)},
            {"ItemSize", Json(ItemSize)},
            {"ScrollType", static_cast<int32_t>(ScrollType)},
            {"PicthScale", PicthScale},
            {"NarrowScale", NarrowScale},
            {"PitchItemNum", PitchItemNum},
            {"ScrollDis", ScrollDis},
            {"ClickDis", ClickDis},
            {"ScrollCoefficient", ScrollCoefficient},
            {"DirectMoveTime", DirectMoveTime},
            {"MinMoveDisOnUp", MinMoveDisOnUp},
            {"MoveBackCoefficient", MoveBackCoefficient},
            {"ScrollBar", Json(ScrollBar.get())},
            {"ScrollBarHideCount", ScrollBarHideCount},
            {"IsFadeMode", IsFadeMode},
            {"NormalAlpha", NormalAlpha},
            {"PitchAlpha", PitchAlpha},
            {"IsBanScroll", IsBanScroll},
            {"IsBanItemClick", IsBanItemClick}};
}

// Item handling.

void LScrollItem::OnScrollInit(LScrollPage* page, int32_t itemID, RectTransform* rt) {
    // Kept as a handle, so once the page is destroyed the item finds null and raises nothing.
    scrollPage = engine::HandleOf(page);
    ItemID = itemID;
    rectTF = engine::HandleOf(rt);
    if (rt != nullptr) {
        // A copy of an inactive template starts inactive too, so it is switched on here.
        rt->sceneObject()->SetActive(true);
        rt->sceneObject()->set_name(std::to_string(itemID));
    }
    if (page != nullptr && !page->itemInitedCallback.empty()) {
        page->itemInitedCallback.Invoke(ItemID, rectTF.shared());
    }
}

void LScrollItem::OnScrollClick() {
    LScrollPage* page = scrollPage.get();
    if (page != nullptr && !page->itemClickCallback.empty()) {
        page->itemClickCallback.Invoke(ItemID, rectTF.shared());
    }
}

void LScrollItem::OnScrollPitch() {
    LScrollPage* page = scrollPage.get();
    if (page != nullptr && !page->itemPitchCallback.empty()) {
        page->itemPitchCallback.Invoke(ItemID, rectTF.shared());
    }
}

void LScrollItem::OnScrollRecycle() {
    LScrollPage* page = scrollPage.get();
    if (page != nullptr && !page->itemRecycleCallback.empty()) {
        page->itemRecycleCallback.Invoke(ItemID, rectTF.shared());
    }
    // Cleared only after the callback, which still needs the old index; -1 marks an item that
    // shows no record.
    ItemID = -1;
}

void LScrollItem::OnPointerDown(engine::PointerEventData& eventData) {
    if (LScrollPage* page = scrollPage.get(); page != nullptr && !page->isDraging) {
        page->OnScrollDown();
    }
    // Remembered for the click test in OnPointerUp.
    lastPointer = eventData.position;
}

void LScrollItem::OnPointerUp(engine::PointerEventData& eventData) {
    LScrollPage* page = scrollPage.get();
    if (page == nullptr) {
        return;
    }
    // The drag is ended before the click is judged, so the click's MoveToItemID comes later and
    // replaces a move already under way.
    if (page->isDraging && !page->IsBanScroll) {
        page->OnScrollUp();
    }
    // With a ClickDis of 10, a release shifted by (6, 8) is exactly 10 away and still counts as a
    // click.
    if (Vector2::Distance(lastPointer, eventData.position) <= page->ClickDis) {
        OnScrollClick();
        // If the click callback led to this item being recycled, ItemID is now -1 and MoveToItemID
        // does nothing.
        if (!page->IsBanItemClick) {
            page->MoveToItemID(ItemID);
        }
    }
}
