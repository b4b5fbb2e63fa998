/*
 * Shows a long list through a small number of pooled copies of one template, binding only the
 * records around the view. The scroll position is `mValue`, a share of `slideLength()`: `ScrollTo`
 * rebuilds the shown range from a value, while `SetContentAnchoredPosition` derives the value back
 * from a moved content and `UpdateItems` then adds or removes one row at an end. The shown range,
 * `mTempItems` and the order of the content's children describe the same rows and have to change
 * together. Each copy placed in the range goes through `Enqueue`, and the `Loading` routine later
 * hands it to `onUpdateItem`. `Start` has to look up the layout group before the geometry means
 * anything, so `ScrollTo` merely stores its value until then.
 */
#include "host/ui/LScrollRect.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "host/ui/LScrollBar.h"
#include "platform/core/ApplicationEvents.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/LayoutUtility.h"
#include "platform/ui/RectTransform.h"

using engine::Handle;
using engine::RectTransform;
using engine::SceneObject;
using engine::Vector2;

namespace {

// `Invoke` and `CancelInvoke` are matched by this name, so both have to use the same constant.
constexpr const char* kSpreadLoadingOn = "LScrollRect.SpreadLoadingOn";

// Row arithmetic runs in 64 bits on checked conversions: NaN counts 0, the rest saturates well
// inside the range, so no product or sum of two such values overflows.
constexpr int64_t kCountLimit = int64_t{1} << 40;

// The cast cuts toward zero, so 2.9 gives 2 and -0.4 gives 0. The clamp has to come first, because
// casting a double outside the integer's range is undefined.
int64_t Trunc(double value) {
    if (!(value == value)) {
        return 0;
    }
    return static_cast<int64_t>(std::clamp(value, -static_cast<double>(kCountLimit),
                                           static_cast<double>(kCountLimit)));
}

// Expects `a` of at least 0 and `b` above 0. Ten records in rows of three give (10 + 2) / 3 = 4
// rows; no records give 2 / 3 = 0.
int64_t CeilDiv(int64_t a, int64_t b) {
    return (a + b - 1) / b;
}

int32_t ToIndex(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The record a copy shows, by its name; -1 for a name that is no number.
int32_t IndexFromName(const SceneObject& go) {
    // `Enqueue` writes the record's index into the name. The whole name has to be digits with an
    // optional minus: "12" gives 12, "12a" gives -1.
    const std::string& name = go.name();
    int32_t index = -1;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), index);
    return error == std::errc() && end == name.data() + name.size() ? index : -1;
}

// Callbacks receive an owning pointer, so the object's memory outlasts the call even if the
// handler drops other references to it.
std::shared_ptr<SceneObject> Shared(SceneObject* go) {
    return go ? std::static_pointer_cast<SceneObject>(go->shared_from_this()) : nullptr;
}

RectTransform* RectOf(SceneObject* go) {
    return go ? dynamic_cast<RectTransform*>(go->transform()) : nullptr;
}

// A LayoutElement decides alone, even for an inactive child; the active state counts only where
// there is none.
bool TakesPart(const SceneObject& child) {
    if (const auto* element = child.GetComponent<engine::LayoutElement>()) {
        return !element->ignoreLayout();
    }
    return child.activeSelf();
}

}  // namespace

void LScrollRect::Register() {
    engine::ComponentRegistry::Register<LScrollRect>(kTypeName);
}

LScrollRect::LScrollRect() {
    set_onValueChanged(std::make_shared<ScrollRectEvent>());
}

// ---- geometry ----------------------------------------------------------------------------

int64_t LScrollRect::contentConstraintCount() {
    // Gives the number of records in one row or column across the list's axis. The result is at
    // least 1, so callers divide by it unchecked.
    if (grid_group_ == nullptr) {
        return 1;
    }
    if (grid_group_->constraint() != engine::GridLayoutGroup::Constraint::Flexible) {
        return std::max(1, grid_group_->constraintCount());
    }
    // -1 marks the count as not worked out yet. Once it is stored, later changes of the content's
    // size or the cell size are not looked at.
    if (mFlexibleConstraintCount == -1) {
        RectTransform* content = this->content();
        const int a = grid_group_->startAxis() == engine::GridLayoutGroup::Axis::Horizontal ? 0 : 1;
        const float contentSize = content ? content->rect().size()[a] : 0.0f;
        const float padding = static_cast<float>(a == 0 ? grid_group_->padding().horizontal()
                                                        : grid_group_->padding().vertical());
        // n cells need n - 1 gaps, so one extra spacing is added to the room before dividing by
        // cell plus spacing. With a content of 320, padding 20, cells of 90 and spacing 10, this
        // is 310.001 / 100, so 3 cells. The 0.001 keeps an exact fit from losing a cell to
        // rounding.
        const double count = std::floor(
            (static_cast<double>(contentSize) - padding + grid_group_->spacing()[a] + 0.001) /
            (static_cast<double>(grid_group_->cellSize()[a]) + grid_group_->spacing()[a]));
        mFlexibleConstraintCount = std::max<int64_t>(1, Trunc(count));
    }
    return mFlexibleConstraintCount;
}

float LScrollRect::spacingOnAxis() const {
    if (line_group_ != nullptr) {
        return line_group_->spacing();
    }
    if (grid_group_ != nullptr) {
        return grid_group_->spacing()[axis()];
    }
    return 0.0f;
}

float LScrollRect::paddingFront() const {
    const engine::LayoutGroup* group = layout_group_.get();
    if (group == nullptr) {
        return 0.0f;
    }
    return static_cast<float>(horizontal() ? group->padding().left : group->padding().top);
}

float LScrollRect::paddingEnd() const {
    const engine::LayoutGroup* group = layout_group_.get();
    if (group == nullptr) {
        return 0.0f;
    }
    return static_cast<float>(horizontal() ? group->padding().right : group->padding().bottom);
}

// Sources in order: the grid's cell, the template's preferred size, the template's own rectangle,
// then 0. A negative preferred size counts as not set.
float LScrollRect::itemSize() const {
    if (grid_group_ != nullptr) {
        return grid_group_->cellSize()[axis()];
    }
    if (const engine::LayoutElement* element = template_element_.get()) {
        const float preferred = horizontal() ? element->preferredWidth() : element->preferredHeight();
        if (preferred >= 0.0f) {
            return preferred;
        }
    }
    if (rtItem != nullptr && !rtItem->IsDestroyed()) {
        return rtItem->rect().size()[axis()];
    }
    return 0.0f;
}

float LScrollRect::viewSize() const {
    const RectTransform* view = viewRect();
    return view ? view->rect().size()[axis()] : 0.0f;
}

// Each row is counted as a full step, so the gap after the last row is taken off again. Ten
// records, three per row, with step 100, spacing 10 and paddings of 5 and 5 give 400 - 10 + 10 =
// 400. The lower bound of 0.001 keeps an empty list from giving a zero divisor.
float LScrollRect::totalSize() {
    const int64_t rows = CeilDiv(std::max(0, mTotalCount), contentConstraintCount());
    const double size = static_cast<double>(step()) * static_cast<double>(rows) - spacingOnAxis() +
                        paddingFront() + paddingEnd();
    return static_cast<float>(std::max(size, 0.001));
}

// This is the distance that `mValue` going from 0 to 1 stands for. A total of 400 in a view of 300
// slides 100. When the whole list fits, the total stands in, so that dividing by the result still
// works.
float LScrollRect::slideLength() {
    const float total = totalSize();
    const float slide = total - viewSize();
    return slide > 0.0f ? slide : total;
}

// ---- position ----------------------------------------------------------------------------

void LScrollRect::ScrollTo(float value, bool forceUpdateCanvas) {
    // Stored before the early return, so a position set ahead of `Start` is kept; `Start` calls
    // back here with `mValue`.
    mValue = value;
    RectTransform* content = this->content();
    if (!isStart || content == nullptr) {
        return;
    }
    const float itemStep = step();
    const double v = static_cast<double>(mValue) * slideLength();
    const int64_t c = contentConstraintCount();
    // A step of 0 or less leaves the range at 0 to -1, which asks for no copies and avoids the
    // divisions below.
    int64_t start = 0;
    int64_t end = -1;
    if (itemStep > 0.0f) {
        const int64_t rows = CeilDiv(std::max(0, mTotalCount), c);
        // The furthest first index that still fills the view with the final rows. With 10 records,
        // 3 per row, step 100, view 300 and no padding: 4 rows give 12 - 3 * 3 = 3.
        const int64_t lastStart =
            std::max<int64_t>(rows * c - c * Trunc((viewSize() - paddingEnd()) / itemStep), 0);
        // Indices move by whole rows. In the same list a scrolled distance of 150 gives 3 * 1 = 3,
        // the first record of the second row.
        const int64_t head = c * Trunc((v - paddingFront()) / itemStep);
        start = head < 0 ? 0 : std::min(head, lastStart);
        const int64_t last = c * Trunc(viewSize() / itemStep) + start - 1;
        // `last` is 3 * 3 + 3 - 1 = 11 in that example and is cut to the final record, 9. A view
        // shorter than one step gives a `last` before `start`; one copy is then still asked for.
        end = start > last ? start : std::min<int64_t>(mTotalCount - 1, last);
    }
    mStartIndex = ToIndex(start);
    mEndIndex = ToIndex(end);

    // Hidden rows take no space in the content, so it is placed by the part of the first shown row
    // that is scrolled past. With step 100, distance 150 and first row 1, the offset is 100 - 150
    // = -50: 50 to the left, or 50 up in a vertical list, where y grows upward.
    Vector2 position = mContentStartAnchorPosition;
    const double offset = static_cast<double>(itemStep) * static_cast<double>(start / c) - v;
    position[axis()] += static_cast<float>(horizontal() ? offset : -offset);
    content->set_anchoredPosition(position);

    // Copies already under the content are reused in child order; `TakesPart` leaves out children
    // that the layout does not count.
    std::vector<SceneObject*> shown;
    for (int i = 0; i < content->childCount(); ++i) {
        SceneObject* child = content->GetChild(i)->sceneObject();
        if (child != nullptr && TakesPart(*child)) {
            shown.push_back(child);
        }
    }
    const size_t wanted = end >= start ? static_cast<size_t>(end - start + 1) : 0;
    // Surplus copies leave from the back, which keeps the order of the rest. The callback runs
    // before `ReturnCopy`, while the copy still carries its old index as its name.
    while (shown.size() > wanted) {
        SceneObject* go = shown.back();
        if (onReturnItem) {
            onReturnItem.Invoke(IndexFromName(*go), Shared(go));
        }
        ReturnCopy(go);
        shown.pop_back();
    }
    while (shown.size() < wanted) {
        SceneObject* go = TakeCopy();
        // The layout group places children in sibling order, so a new copy has to come after those
        // already shown.
        go->transform()->SetAsLastSibling();
        shown.push_back(go);
    }
    mTempItems.clear();
    for (SceneObject* go : shown) {
        mTempItems.push_back(engine::HandleOf(go));
    }
    // Layout comes first, because the bounds are measured on the content's new size and children.
    LayoutContent();
    UpdateBounds(false);
    UpdateScrollbars(Vector2::zero);
    if (forceUpdateCanvas) {
        engine::Canvas::ForceUpdateCanvases();
    }
    // Marks a jump requested by the scroll bar as done; until then `LateUpdate` keeps retrying it
    // instead of running the normal update.
    mCachedScrollbarValue = -1.0f;
    // Indices are handed out after the position and layout are settled; the i-th shown copy gets
    // record `start` + i.
    for (size_t i = 0; i < shown.size(); ++i) {
        if (Handle<SceneObject> go = engine::HandleOf(shown[i]); go) {
            Enqueue(go.get(), ToIndex(start + static_cast<int64_t>(i)));
        }
    }
}

void LScrollRect::SetTotalCount(int32_t totalCount, float value) {
    // Has to be read before the count changes, as the old slide length depends on the old count.
    const float oldSlide = slideLength();
    mTotalCount = totalCount;
    // A value outside 0 to 1, or NaN, asks to keep the scrolled distance. From slide 1000 at 0.5
    // to slide 2000, the new value is 1000 * 0.5 / 2000 = 0.25.
    if (!(value >= 0.0f && value <= 1.0f)) {
        const float newSlide = slideLength();
        value = newSlide == 0.0f ? 0.0f : oldSlide * mValue / newSlide;
    }
    if (value < 0.0f || !(value == value)) {
        value = 0.0f;
    }
    mValue = value;
    if (!engine::ApplicationEvents::isPlaying()) {
        return;
    }
    // Copies are reported as returned here but stay under the content, where `ScrollTo` reuses
    // them. The loop walks a copy of the list, so a handler that changes `mTempItems` does not
    // invalidate it.
    for (const Handle<SceneObject>& item : std::vector(mTempItems)) {
        if (SceneObject* go = item.get(); go && onReturnItem) {
            onReturnItem.Invoke(IndexFromName(*go), Shared(go));
        }
    }
    ScrollTo(mValue, true);
}

float LScrollRect::HeadIndexToValue(int32_t headIndex) const {
    auto* self = const_cast<LScrollRect*>(this);  // the flexible count is cached on first use
    const int64_t c = self->contentConstraintCount();
    // The integer division picks the row that holds the record: index 7 with 3 per row is row 2,
    // and with step 100 and slide 1000 the value is 0.2.
    return static_cast<float>(static_cast<double>(step()) * static_cast<double>(headIndex / c) /
                              self->slideLength());
}

void LScrollRect::SetContentAnchoredPosition(Vector2 position, bool force) {
    RectTransform* content = this->content();
    if (content == nullptr) {
        return;
    }
    const Vector2 current = content->anchoredPosition();
    // Movement across the list's axis is discarded by putting the current coordinate back.
    if (!horizontal())
        position.x = current.x;
    if (!vertical())
        position.y = current.y;
    if (position == current && !force) {
        return;
    }
    // The inverse of the offset in `ScrollTo`: the distance moved from the start position plus the
    // rows hidden ahead of the range. Content 50 past the start with first row 1 and step 100
    // gives 150. The value is not clamped, so pulling beyond an end yields one below 0 or above 1,
    // at which `UpdateItems` does nothing.
    const double d = horizontal() ? mContentStartAnchorPosition.x - position.x
                                  : position.y - mContentStartAnchorPosition.y;
    const int64_t c = contentConstraintCount();
    mValue = static_cast<float>((d + static_cast<double>(step()) * (mStartIndex / c)) / slideLength());
    content->set_anchoredPosition(position);
    UpdateBounds(true);
}

void LScrollRect::SetNormalizedPosition(float value, int axisIndex) {
    RectTransform* content = this->content();
    if (axisIndex != axis() || content == nullptr || !std::isfinite(value)) {
        return;
    }
    const int64_t c = contentConstraintCount();
    // Works out where the content has to stand for this value with the present first row kept;
    // unlike `ScrollTo`, it does not pick a new range.
    const double offset =
        static_cast<double>(step()) * (mStartIndex / c) - static_cast<double>(slideLength()) * value;
    Vector2 position = content->anchoredPosition();
    const float target = mContentStartAnchorPosition[axisIndex] +
                         static_cast<float>(horizontal() ? offset : -offset);
    // Differences up to 0.01 are ignored. After a real move the speed on the axis is cleared, so
    // leftover inertia does not carry the content away from the target.
    if (std::fabs(position[axisIndex] - target) > 0.01f) {
        position[axisIndex] = target;
        SetContentAnchoredPosition(position, false);
        Vector2 speed = velocity();
        speed[axisIndex] = 0.0f;
        set_velocity(speed);
    }
}

Vector2 LScrollRect::GetContentAnchoredPositionOriginal() const {
    const RectTransform* content = this->content();
    if (content == nullptr) {
        return {};
    }
    auto* self = const_cast<LScrollRect*>(this);
    // Gives the position the content would have if the rows before the range were still in it. In
    // a horizontal list with first row 4, step 100 and x at -50, the result is -450.
    const float shift = static_cast<float>(static_cast<double>(step()) *
                                           (mStartIndex / self->contentConstraintCount()));
    Vector2 position = content->anchoredPosition();
    position[axis()] += horizontal() ? -shift : shift;
    return position;
}

void LScrollRect::SetContentAnchoredPositionOriginal(Vector2 position, bool force) {
    const RectTransform* content = this->content();
    if (content == nullptr || (position == content->anchoredPosition() && !force)) {
        return;
    }
    // Turns such a full-list position back into a distance from the start, positive toward the end
    // of the list, and lets `ScrollTo` rebuild the range for it.
    float d = mContentStartAnchorPosition[axis()] - position[axis()];
    if (!horizontal()) {
        d = -d;
    }
    ScrollTo(d / slideLength(), true);
}

Vector2 LScrollRect::normalizedPosition() const {
    // `mValue` counts from the top, while the vertical normalized position is 1 at the top: 0.25
    // is reported as 0.75.
    return horizontal() ? Vector2(mValue, 0.0f) : Vector2(0.0f, 1.0f - mValue);
}

// ---- items -------------------------------------------------------------------------------

void LScrollRect::LayoutContent() {
    RectTransform* content = this->content();
    if (content == nullptr) {
        return;
    }
    // The first rebuild brings the preferred size up to date with the present children. If that
    // changes the content's size, a second one places the children within the new rectangle.
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    // The content spans its shown rows along the list's axis (the group's preferred size).
    const float size = engine::LayoutUtility::GetPreferredSize(content, axis());
    if (std::fabs(content->rect().size()[axis()] - size) > 1e-4f) {
        content->SetSizeWithCurrentAnchors(
            horizontal() ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
        engine::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    }
}

SceneObject* LScrollRect::TakeCopy() {
    // The pool is created on first need here, as well as in `Start` and `Load`.
    if (!mPool) {
        mPool = std::make_shared<LScrollItemPool>(templateItem.get());
    }
    SceneObject* go = nullptr;
    // The result of `GetItem` decides whether the copy is put under the content and announced
    // through `onInitItem`; `go` is returned in either case.
    if (mPool->GetItem(go)) {
        go->transform()->SetParent(content(), false);
        if (onInitItem) {
            onInitItem.Invoke(Shared(go));
        }
    }
    return go;
}

void LScrollRect::ReturnCopy(SceneObject* go) {
    // A copy's pending update is dropped first, otherwise `Loading` could fill a copy that is
    // already back in the pool.
    Dequeue(go);
    if (mPool) {
        mPool->ReturnItem(go);
    }
}

// Tells how much longer the first living copy is than `itemSize()`, for example 120 against 100
// gives 20; 0 when none is shown. The shifts at the start of the list need it to match the real
// length of the row.
float LScrollRect::FirstItemSizeExcess() const {
    for (const Handle<SceneObject>& item : mTempItems) {
        if (RectTransform* rect = RectOf(item.get())) {
            return rect->rect().size()[axis()] - itemSize();
        }
    }
    return 0.0f;
}

bool LScrollRect::NewItemAtEnd() {
    const int64_t c = contentConstraintCount();
    bool added = false;
    // Adds at most one row and stops at the final record: with 10 records, 3 per row and
    // `mEndIndex` at 8, just record 9 is added. The result is false when nothing was left to add.
    for (int64_t i = 0; i < c && mEndIndex + 1 < mTotalCount; ++i) {
        SceneObject* go = TakeCopy();
        go->transform()->SetAsLastSibling();
        mTempItems.push_back(engine::HandleOf(go));
        ++mEndIndex;
        Enqueue(go, mEndIndex);
        added = true;
    }
    return added;
}

// A row is only taken away while another remains, so the shown range never empties itself.
bool LScrollRect::DeleteItemAtEnd() {
    const int64_t c = contentConstraintCount();
    // The last row may be partly filled. With 3 per row, an end index of 9 gives 10 % 3 = 1 copy
    // to remove; an end index of 8 gives 0, which stands for a full row of 3.
    int64_t count = (static_cast<int64_t>(mEndIndex) + 1) % c;
    if (count == 0) {
        count = c;
    }
    if (static_cast<int64_t>(mTempItems.size()) <= count) {
        return false;
    }
    for (int64_t i = 0; i < count; ++i) {
        SceneObject* go = mTempItems.back().get();
        mTempItems.pop_back();
        if (go != nullptr) {
            if (onReturnItem) {
                onReturnItem.Invoke(IndexFromName(*go), Shared(go));
            }
            ReturnCopy(go);
        }
        --mEndIndex;
    }
    return true;
}

bool LScrollRect::NewItemAtStart() {
    const int64_t c = contentConstraintCount();
    bool added = false;
    // Runs backward from the range, each copy going in front of the one before: from start 3 with
    // 3 per row come 2, 1 and 0, which leaves the children in ascending order.
    for (int64_t i = 0; i < c && mStartIndex - 1 >= 0; ++i) {
        SceneObject* go = TakeCopy();
        go->transform()->SetAsFirstSibling();
        --mStartIndex;
        Enqueue(go, mStartIndex);
        mTempItems.insert(mTempItems.begin(), engine::HandleOf(go));
        added = true;
    }
    if (added) {
        // Layout has to run before the excess is measured, since the first copy is now a new one.
        // The added row pushes the others along by one step plus that excess, and the shift moves
        // the content back by as much, so the visible rows stay where they were.
        engine::Canvas::ForceUpdateCanvases();
        LayoutContent();
        const float shift = step() + FirstItemSizeExcess();
        ShiftContent(horizontal() ? -shift : shift);
    }
    return added;
}

bool LScrollRect::DeleteItemAtStart() {
    const int64_t c = contentConstraintCount();
    if (static_cast<int64_t>(mTempItems.size()) <= c) {
        return false;
    }
    // Read before the removal, because the measured copy is among those that leave.
    const float e = FirstItemSizeExcess();
    for (int64_t i = 0; i < c; ++i) {
        SceneObject* go = mTempItems.front().get();
        mTempItems.erase(mTempItems.begin());
        if (go != nullptr) {
            if (onReturnItem) {
                onReturnItem.Invoke(IndexFromName(*go), Shared(go));
            }
            ReturnCopy(go);
        }
        ++mStartIndex;
    }
    // Taking away the first row pulls the rest toward the start, so the content moves the opposite
    // way to `NewItemAtStart`.
    const float shift = step() + e;
    ShiftContent(horizontal() ? shift : -shift);
    return true;
}

void LScrollRect::ShiftContent(float delta) {
    RectTransform* content = this->content();
    if (content == nullptr) {
        return;
    }
    // The remembered previous and drag-start positions move along with the content. Without that,
    // the correction would count as scrolling: it would show up in the velocity and make a running
    // drag jump.
    Vector2 move;
    move[axis()] = delta;
    content->set_anchoredPosition(content->anchoredPosition() + move);
    prevPosition() += move;
    contentStartPosition() += move;
}

bool LScrollRect::UpdateItems(const Box& view, const Box& content) {
    // Rows stay as they are while the content is pulled past an end or when the whole list fits
    // the view.
    if (!isStart || !engine::ApplicationEvents::isPlaying() || !(mValue >= 0.0f && mValue <= 1.0f) ||
        totalSize() - viewSize() < 0.001f) {
        return false;
    }
    // The unit for the margins below is `mBuffer` steps. A row is added when less than 0.2 of it
    // lies beyond the view and removed when more than 1.3 does. With step 100, buffer 1 and no
    // padding, a margin of 19 grows to 119, still under 130, so the new row is not removed again
    // at once.
    const float t = step() * static_cast<float>(mBuffer);
    const float front = paddingFront();
    const float back = paddingEnd();
    const float e = FirstItemSizeExcess();
    // Each end adds a row or else may remove one; the decisions are taken on the bounds given,
    // and removals run first, so a copy given back serves an addition of the same refresh.
    enum class Change { None, Add, Remove };
    Change atEnd = Change::None;
    Change atStart = Change::None;
    if (horizontal()) {
        if (view.max.x > content.max.x - front - 0.2f * t) {
            atEnd = Change::Add;
        } else if (view.max.x < content.max.x - front - 1.3f * t) {
            atEnd = Change::Remove;
        }
        if (view.min.x < content.min.x + back + 0.2f * t) {
            atStart = Change::Add;
        } else if (view.min.x > content.min.x + back + e + 1.3f * t) {
            atStart = Change::Remove;
        }
    } else {
        // In a vertical list y grows upward, so the end of the list is at the lower edge and the
        // start at the upper one.
        if (view.min.y < content.min.y + back + 0.2f * t) {
            atEnd = Change::Add;
        } else if (view.min.y > content.min.y + back + 1.3f * t) {
            atEnd = Change::Remove;
        }
        if (view.max.y > content.max.y - front - 0.2f * t) {
            atStart = Change::Add;
        } else if (view.max.y < content.max.y - front - e - 1.3f * t) {
            atStart = Change::Remove;
        }
    }
    bool changed = false;
    if (atEnd == Change::Remove) {
        changed |= DeleteItemAtEnd();
    }
    if (atStart == Change::Remove) {
        changed |= DeleteItemAtStart();
    }
    if (atEnd == Change::Add) {
        changed |= NewItemAtEnd();
    }
    if (atStart == Change::Add) {
        changed |= NewItemAtStart();
    }
    // One final layout covers the changes at both ends.
    if (changed) {
        LayoutContent();
    }
    return changed;
}

std::vector<SceneObject*> LScrollRect::shownItems() const {
    std::vector<SceneObject*> items;
    for (const Handle<SceneObject>& item : mTempItems) {
        items.push_back(item.get());
    }
    return items;
}

// ---- loading queue -----------------------------------------------------------------------

void LScrollRect::Enqueue(SceneObject* go, int32_t index) {
    // A copy has at most one entry. The same index keeps its place in the queue; a different one
    // replaces the entry and goes to the back, so an outdated index is not delivered.
    auto it = std::find_if(loading_.begin(), loading_.end(),
                           [go](const auto& entry) { return entry.first.raw() == go; });
    if (it != loading_.end()) {
        if (it->second == index) {
            return;
        }
        loading_.erase(it);
    }
    loading_.emplace_back(engine::HandleOf(go), index);
    // The name is how `IndexFromName` later tells which record a returned copy was showing.
    go->set_name(std::to_string(index));
    // While the component is disabled the entry just waits, and `OnEnable` starts the routine for
    // it.
    if (!loading_running_ && isActiveAndEnabled()) {
        loading_task_ = StartRoutine(Loading());
    }
}

void LScrollRect::Dequeue(const SceneObject* go) {
    loading_.erase(std::remove_if(loading_.begin(), loading_.end(),
                                  [go](const auto& entry) { return entry.first.raw() == go; }),
                   loading_.end());
}

engine::Routine LScrollRect::Loading() {
    // Clears the flag however the routine ends: by finishing, by an exception, or by being
    // destroyed while suspended. A flag left set would keep `Enqueue` from starting another
    // routine.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(loading_running_);
    while (!loading_.empty()) {
        // The entry is taken out before the callback, because a handler may cause `Enqueue` or
        // `Dequeue` calls that change the queue.
        auto [item, index] = loading_.front();
        loading_.erase(loading_.begin());
        if (SceneObject* go = item.get(); go && onUpdateItem) {
            onUpdateItem.Invoke(index, Shared(go));
        }
        if (is_new_loading_method_) {
            // Spread loading pauses for a frame after every `load_speed_` entries: with 3 the
            // counter runs 1, 2, 0 and yields at 0. Entries whose copy is gone count too, and the
            // counter carries over between runs. In the other mode the queue is emptied without a
            // pause.
            itemCount = (itemCount + 1) % std::max(1, load_speed_);
            if (itemCount == 0) {
                co_yield engine::Yield::NextFrame();
            }
        } else {
            ++itemCount;
        }
    }
}

// ---- bars --------------------------------------------------------------------------------

void LScrollRect::UpdateScrollbars(const Vector2& offset) {
    const float total = totalSize();
    const float view = viewSize();
    for (engine::Scrollbar* bar : {horizontalScrollbar(), verticalScrollbar()}) {
        if (bar == nullptr) {
            continue;
        }
        const int a = bar == horizontalScrollbar() ? 0 : 1;
        // The handle shows the visible share of the list and shrinks by the overshoot in `offset`,
        // but not below a tenth: a view of 300 in a total of 4000 is 0.075 and becomes 0.1.
        bar->set_size(total > 0.0f
                          ? std::max(engine::Mathf::Clamp01((view - std::fabs(offset[a])) / total), 0.1f)
                          : 1.0f);
        // Bars run the other way round, with 1 at the head of the list. Setting the value without
        // notifying keeps it from coming back as a bar drag.
        bar->SetValueWithoutNotify(1.0f - mValue);
    }
}

void LScrollRect::OnScrollbarValueChanged(int axisIndex, float value) {
    const float target = 1.0f - value;
    const float total = totalSize();
    const float jump = std::fabs(target - mValue);
    // A jump longer than the view's share of the list is left to `LateUpdate`, where a newer
    // target overwrites an older one. With view 300 and total 3000 the limit is 0.1: going from
    // 0.2 to 0.5 is deferred, going to 0.25 moves the content directly.
    if (jump > 0.0001f && jump > viewSize() / total) {
        mCachedScrollbarValue = target;
    } else {
        SetNormalizedPosition(target, axisIndex);
    }
}

// ---- lifecycle ---------------------------------------------------------------------------

void LScrollRect::LookUpComponents() {
    RectTransform* content = this->content();
    SceneObject* contentObject = content->sceneObject();
    auto* group = contentObject ? contentObject->GetComponent<engine::LayoutGroup>() : nullptr;
    if (group == nullptr) {
        throw engine::MissingComponentError::Absent("LayoutGroup",
                                                    contentObject ? contentObject->name() : "");
    }
    layout_group_ = engine::HandleOf(group);
    // Either cast may give null. If both do, the list has one record per row and no spacing.
    line_group_ = dynamic_cast<engine::HorizontalOrVerticalLayoutGroup*>(group);
    grid_group_ = dynamic_cast<engine::GridLayoutGroup*>(group);
    template_element_ = engine::HandleOf(templateItem->GetComponent<engine::LayoutElement>());
}

void LScrollRect::HookLoadingBar() {
    auto* bar = dynamic_cast<LScrollBar*>(verticalScrollbar());
    if (bar == nullptr) {
        return;
    }
    // The bar's callbacks and the delayed call hold a weak reference, so they do not keep the view
    // alive and do nothing once it is destroyed.
    const std::weak_ptr<engine::Object> self = weak_from_this();
    auto alive = [self]() -> LScrollRect* {
        auto view = self.lock();
        return view && !view->IsDestroyed() ? static_cast<LScrollRect*>(view.get()) : nullptr;
    };
    bar->TriggerOnBeginDrag = callbacks::System_Action(engine::Callback<void()>::FromFunctor(
        [alive] {
            // While the bar is dragged, the queue is emptied without pauses. A switch back still
            // waiting from an earlier drag is cancelled, or it would take effect in the middle of
            // this one.
            if (LScrollRect* view = alive()) {
                view->CancelInvoke(kSpreadLoadingOn);
                view->is_new_loading_method_ = false;
            }
        },
        this));
    bar->TriggerOnEndDrag = callbacks::System_Action(engine::Callback<void()>::FromFunctor(
        [alive] {
            if (LScrollRect* view = alive()) {
                // Cancelling first restarts the wait, so spread loading returns one second after
                // the latest drag has ended.
                view->CancelInvoke(kSpreadLoadingOn);
                view->Invoke(kSpreadLoadingOn, 1.0f, [alive] {
                    if (LScrollRect* later = alive()) {
                        later->is_new_loading_method_ = true;
                    }
                });
            }
        },
        this));
}

void LScrollRect::Start() {
    if (!templateItem.alive()) {
        throw engine::MissingReferenceError::Unassigned("templateItem", kTypeName);
    }
    RectTransform* content = this->content();
    if (content == nullptr) {
        throw engine::MissingReferenceError::Unassigned("content", kTypeName);
    }
    // The geometry below reads the layout group and the template's LayoutElement, so the lookup
    // has to precede it.
    LookUpComponents();
    if (!mPool) {
        mPool = std::make_shared<LScrollItemPool>(templateItem.get());
    }
    rtItem = RectOf(templateItem.get());
    mContentStartAnchorPosition = content->anchoredPosition();
    // The resting position on the axis follows from the pivot: in a view of 300, pivot 0 gives
    // -150, 0.5 gives 0 and 1 gives 150.
    mContentStartAnchorPosition[axis()] = viewSize() * (content->pivot()[axis()] - 0.5f);
    // Set before `ScrollTo`, which would otherwise return after storing the value.
    isStart = true;
    ScrollTo(mValue, true);
    HookLoadingBar();
    if (onStart) {
        onStart.Invoke();
    }
}

void LScrollRect::LateUpdate() {
    // -1 means no jump is waiting. A waiting one is carried out on frames divisible by 3, which
    // limits how often a bar drag rebuilds the range; the normal scroll update is skipped until
    // then.
    if (mCachedScrollbarValue != -1.0f) {
        if (engine::Time::frameCount() % 3 == 0) {
            ScrollTo(mCachedScrollbarValue, false);
        }
        return;
    }
    ScrollViewLateUpdate();
}

void LScrollRect::OnEnable() {
    ScrollRect::OnEnable();
    // Picks up entries queued while the component was disabled.
    if (!loading_.empty() && !loading_running_) {
        loading_task_ = StartRoutine(Loading());
    }
}

void LScrollRect::OnDisable() {
    // The queue is dropped together with the routine, and the flag is cleared here as well so that
    // a new routine can start after enabling.
    if (loading_task_.valid()) {
        StopRoutine(loading_task_);
    }
    loading_running_ = false;
    loading_.clear();
    ScrollRect::OnDisable();
}

void LScrollRect::BeginLayout() {
    if (isStart) {
        set_enabled(false);
    }
}

void LScrollRect::EndLayout() {
    // Resets the range and runs `Start` again, which looks up the layout group anew and also
    // invokes `onStart` once more. `Start` comes before enabling, so its entries are just queued,
    // and `OnEnable` then starts loading them.
    mStartIndex = 0;
    mEndIndex = -1;
    if (isStart) {
        isStart = false;
        Start();
        set_enabled(true);
    }
}

std::vector<SceneObject*> LScrollRect::Save() {
    // Shown copies go back to the pool first, from last to first, so that the pool's own `Save`
    // covers them too.
    for (auto it = mTempItems.rbegin(); it != mTempItems.rend(); ++it) {
        if (SceneObject* go = it->get()) {
            if (onReturnItem) {
                onReturnItem.Invoke(IndexFromName(*go), Shared(go));
            }
            ReturnCopy(go);
        }
    }
    mTempItems.clear();
    return mPool ? mPool->Save() : std::vector<SceneObject*>{};
}

void LScrollRect::Load(const std::vector<SceneObject*>& items) {
    if (!mPool) {
        mPool = std::make_shared<LScrollItemPool>(templateItem.get());
    }
    mPool->Load(items);
}

void LScrollRect::ReturnItems() {
    RectTransform* content = this->content();
    if (content == nullptr) {
        return;
    }
    // Runs backward because returning a copy may take it out of the content, which would shift the
    // indices of the children after it.
    for (int i = content->childCount() - 1; i >= 0; --i) {
        SceneObject* go = content->GetChild(i)->sceneObject();
        if (go == nullptr) {
            continue;
        }
        if (onReturnItem) {
            onReturnItem.Invoke(IndexFromName(*go), Shared(go));
        }
        ReturnCopy(go);
    }
}

void LScrollRect::OnDestroy() {
    // Copies go back to the pool only when this list is destroyed during play; while the
    // application quits, the step is skipped.
    if (!isQuit && !engine::ApplicationEvents::isQuitting() &&
        engine::ApplicationEvents::isPlaying()) {
        ReturnItems();
        if (mPool) {
            mPool->Clear();
        }
    }
    mTempItems.clear();
    loading_.clear();
    // Cleared after `ReturnItems`, which still invokes `onReturnItem`.
    onStart = {};
    onInitItem = {};
    onUpdateItem = {};
    onReturnItem = {};
    ScrollRect::OnDestroy();
}

void LScrollRect::LoadFields(const nlohmann::json& fields) {
    ScrollRect::LoadFields(fields);
    engine::ui_detail::ReadReference(fields, "templateItem", templateItem);
    engine::ui_detail::ReadBool(fields, "isNewLoadingMethod", is_new_loading_method_);
    engine::ui_detail::ReadInt(fields, "loadSpeed", load_speed_);
}

nlohmann::json LScrollRect::SaveFields() const {
    nlohmann::json fields = ScrollRect::SaveFields();
    // The keys have to match those read in `LoadFields`, or a saved list loses these settings when
    // loaded.
    fields["templateItem"] = engine::ui_detail::Reference(templateItem.get());
    fields["isNewLoadingMethod"] = is_new_loading_method_;
    fields["loadSpeed"] = load_speed_;
    return fields;
}
