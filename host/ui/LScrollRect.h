// The virtualised scroll view for long lists and grids: the toolkit's scroll view (drag, elastic,
// clamped or unrestricted movement, inertia, wheel, two scroll bars) whose content holds only the
// copies of an item template that cover the view plus a buffer of rows, taken from and given back
// to an LScrollItemPool. Scripts fill the copies through the item callbacks; the position is kept
// as a normalised value (0 at the first record, 1 at the end); updates may be spread over frames.
//
// Contract of the item callbacks (main thread): a rebuilt range gives surplus copies
// onReturnItem (from the end), new copies onInitItem (reused pool copies get none) and queues
// every shown copy for onUpdateItem; while scrolling, at most one row is added or removed at each
// end per bounds refresh. The index onReturnItem gets is the number in the copy's name (-1 for a
// copy that never got one). The queue runs at once, or loadSpeed copies per frame with
// isNewLoadingMethod.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "host/callbacks/CallbackTypes.h"
#include "host/ui/LScrollItemPool.h"
#include "platform/core/Routine.h"
#include "platform/ui/ScrollRect.h"

namespace engine {
class GridLayoutGroup;
class HorizontalOrVerticalLayoutGroup;
class LayoutElement;
class LayoutGroup;
}  // namespace engine

class LScrollRect : public engine::ScrollRect {
public:
    using InitItem = callbacks::LScrollRect_InitItem;
    using UpdateItem = callbacks::LScrollRect_UpdateItem;
    using RemoveItem = callbacks::LScrollRect_RemoveItem;
    // The view's movement rules, bar visibility and value event are the toolkit's own types.
    using MovementType = engine::ScrollRect::MovementType;
    using ScrollbarVisibility = engine::ScrollRect::ScrollbarVisibility;
    class ScrollRectEvent : public engine::ScrollRect::ScrollRectEvent {};

    static constexpr const char* kTypeName = "LScrollRect";
    // Registers the component type for scenes and templates.
    static void Register();

    LScrollRect();

    // Script-visible fields.
    engine::Handle<engine::SceneObject> templateItem;
    bool isStart = false;
    callbacks::System_Action onStart;
    InitItem onInitItem;
    UpdateItem onUpdateItem;
    RemoveItem onReturnItem;

    bool isNewLoadingMethod() const { return is_new_loading_method_; }
    void set_isNewLoadingMethod(bool value) { is_new_loading_method_ = value; }
    // Updates per frame with isNewLoadingMethod; a value below 1 counts as 1, the property
    // reads what was written.
    int32_t loadSpeed() const { return load_speed_; }
    void set_loadSpeed(int32_t value) { load_speed_ = value; }
    int32_t totalCount() const { return mTotalCount; }
    float value() const { return mValue; }
    int32_t axisSign() const { return horizontal() ? 1 : -1; }
    float paddingFront() const;
    float paddingEnd() const;

    void SetTotalCount(int32_t totalCount, float value = -1.0f);
    void ScrollTo(float value) { ScrollTo(value, true); }
    void ScrollTo(float value, bool forceUpdateCanvas);
    float HeadIndexToValue(int32_t headIndex) const;
    void SetNormalizedPosition(float value, int axis) override;
    void SetContentAnchoredPosition(engine::Vector2 position, bool force);
    engine::Vector2 GetContentAnchoredPositionOriginal() const;
    void SetContentAnchoredPositionOriginal(engine::Vector2 position, bool force);
    void BeginLayout();
    void EndLayout();
    std::vector<engine::SceneObject*> Save();
    void Load(const std::vector<engine::SceneObject*>& items);

    // The list's state, for tests and tools.
    int32_t startIndex() const { return mStartIndex; }
    int32_t endIndex() const { return mEndIndex; }
    const std::shared_ptr<LScrollItemPool>& pool() const { return mPool; }
    // The copies shown, in record order.
    std::vector<engine::SceneObject*> shownItems() const;
    size_t queuedCount() const { return loading_.size(); }
    bool hasPendingJump() const { return mCachedScrollbarValue != -1.0f; }
    // Geometry on the list's axis (see the docs): items per row, item step, view, total and
    // slide lengths.
    int64_t contentConstraintCount();
    float itemSize() const;
    float spacingOnAxis() const;
    float viewSize() const;
    float totalSize();
    float slideLength();

    engine::Vector2 normalizedPosition() const override;

    void Start() override;
    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationQuit() override { isQuit = true; }

    // The view's fields plus the reference "templateItem", "isNewLoadingMethod" and "loadSpeed".
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    void SetContentAnchoredPosition(engine::Vector2 position) override {
        SetContentAnchoredPosition(position, false);
    }
    bool UpdateItems(const Box& viewBounds, const Box& contentBounds) override;
    void UpdateScrollbars(const engine::Vector2& offset) override;
    void OnScrollbarValueChanged(int axis, float value) override;

private:
    int axis() const { return horizontal() ? 0 : 1; }
    float step() const { return itemSize() + spacingOnAxis(); }
    // Lays the content out now and sizes it along the list's axis to its rows.
    void LayoutContent();
    engine::SceneObject* TakeCopy();
    void ReturnCopy(engine::SceneObject* go);
    bool NewItemAtEnd();
    bool DeleteItemAtEnd();
    bool NewItemAtStart();
    bool DeleteItemAtStart();
    void ShiftContent(float delta);
    float FirstItemSizeExcess() const;
    void Enqueue(engine::SceneObject* go, int32_t index);
    void Dequeue(const engine::SceneObject* go);
    engine::Routine Loading();
    void ReturnItems();
    void LookUpComponents();
    void HookLoadingBar();

    int32_t mTotalCount = 0;
    float mValue = 0.0f;
    int32_t mBuffer = 1;
    int32_t mStartIndex = 0;
    int32_t mEndIndex = -1;
    int64_t mFlexibleConstraintCount = -1;
    engine::Vector2 mContentStartAnchorPosition;
    std::vector<engine::Handle<engine::SceneObject>> mTempItems;
    float mCachedScrollbarValue = -1.0f;
    std::shared_ptr<LScrollItemPool> mPool;
    engine::RectTransform* rtItem = nullptr;
    bool is_new_loading_method_ = false;
    int32_t load_speed_ = 1;
    int32_t itemCount = 0;
    bool isQuit = false;
    // The loading queue: copies waiting for their update, with their record indices.
    std::vector<std::pair<engine::Handle<engine::SceneObject>, int32_t>> loading_;
    engine::RoutineHandle loading_task_;
    bool loading_running_ = false;
    // Looked up once at start.
    engine::Handle<engine::LayoutGroup> layout_group_;
    engine::HorizontalOrVerticalLayoutGroup* line_group_ = nullptr;
    engine::GridLayoutGroup* grid_group_ = nullptr;
    engine::Handle<engine::LayoutElement> template_element_;
};
