/*
 * Places items on an ellipse from one shared angle, mRotateAngle, plus a fixed step per list
 * index, and turns the ring by changing that angle and laying the items out again. Init clones the
 * template, lays the ring out and hooks up the drag handlers; drags, clicks, tweens and the
 * per-frame step then go through Wrap and Layout. items_ keeps the order that gives each item its
 * angle, while mDrawList holds the handles sorted by scale for drawing, so adding and removing
 * must touch both. The spacing in mDeltaAngle has to be set before Layout reads it.
 */
#include "host/ui/CircleList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "host/ui/EventTriggerListener.h"
#include "host/ui/WidgetFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Vector3.h"
#include "platform/middleware/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kTwoPi = 2.0f * kPi;

engine::RectTransform& Require(engine::RectTransform* item) {
    if (!engine::Object::IsAlive(item)) {
        throw engine::NullReferenceError();
    }
    return *item;
}

// floor(x) as an index, or none when x is not a finite number in the int range.
std::optional<int> FloorIndex(double x) {
    // Casting an out-of-range or non-finite value to int is undefined, and a zero mDeltaAngle
    // makes the caller's division give infinity or NaN. The check is done in double, which holds
    // both int limits exactly.
    if (!std::isfinite(x) || x < std::numeric_limits<int>::min() ||
        x > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(std::floor(x));
}

}  // namespace

void CircleList::Register() {
    engine::ComponentRegistry::Register<CircleList>(kTypeName);
}

// Folds an angle into a single turn by adding or removing whole turns: 7.0 becomes 7.0 - 6.283 =
// 0.717, and -1.0, whose quotient floors to -1, becomes 5.283.
float CircleList::Wrap(float angle) {
    if (angle >= kTwoPi) {
        return angle - std::floor(angle / kTwoPi) * kTwoPi;
    }
    if (angle < 0.0f) {
        return angle + std::fabs(std::floor(angle / kTwoPi)) * kTwoPi;
    }
    return angle;
}

// Takes the caller's list itself, not a copy. A null list is replaced by an empty one, because the
// other methods dereference items_ without a check.
void CircleList::set_ItemTransformList(std::shared_ptr<ItemList> items) {
    items_ = items ? std::move(items) : std::make_shared<ItemList>();
}

int CircleList::IndexOf(const engine::RectTransform* item) const {
    for (size_t i = 0; i < items_->size(); ++i) {
        if ((*items_)[i].raw() == item) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Spaces by the current list size, where Init uses ItemCount: five items give 2π / 5 = 1.257. An
// empty list gives infinity, which FrontItemToTarget never lays out.
void CircleList::ResetDeltaAngle() {
    mDeltaAngle = IsAutoSetDeltaAngle ? kTwoPi / static_cast<float>(items_->size()) : DeltaAngle;
}

void CircleList::Layout() {
    const float k = AdjustArg;
    const float cosR = std::cos(OriginalRotation);
    const float sinR = std::sin(OriginalRotation);
    for (size_t i = 0; i < items_->size(); ++i) {
        engine::RectTransform* item = (*items_)[i].get();
        if (item == nullptr) {
            continue;
        }
        // One subtraction is enough as long as the ring angle and the item's own offset are each
        // below a full turn, as they are with automatic spacing.
        float c = mRotateAngle + mDeltaAngle * static_cast<float>(i);
        if (c >= kTwoPi) {
            c -= kTwoPi;
        }
        // Bends the even spacing but keeps 0 and π fixed, with the right half mirroring the left.
        // With k = 0.2, c = π/2 maps to π/2 · (0.2 + 0.8 · 0.5) = 0.3π, and c = 1.5π maps to 1.7π,
        // so items gather towards the front. k = 1 leaves the angles as they are.
        const float mapped = c < kPi
                                 ? c * (k + (1.0f - k) * c / kPi)
                                 : kTwoPi - (kTwoPi - c) * (k + (1.0f - k) * (kTwoPi - c) / kPi);
        // Angle 0 gives (0, -RadiusY), the bottom, and π/2 gives (-RadiusX, 0), the left. The
        // rotation by OriginalRotation below is what CalculateItemRealAngle undoes, so the two
        // must change together.
        const float px = -RadiusX * std::sin(mapped);
        const float py = -RadiusY * std::cos(mapped);
        item->set_anchoredPosition(
            {CenterX + px * cosR + py * sinR, CenterY + py * cosR - px * sinR});
        float scale = 0.0f;
        float alpha = 0.0f;
        // Scale and alpha run linearly with the mapped angle, down to the back and up again. With
        // scales 0.2 to 1, 0.3π gives 1 - 0.3 · 0.8 = 0.76, and its mirror 1.7π gives the same.
        if (mapped < kPi) {
            scale = MaxScale - mapped * (MaxScale - MinScale) / kPi;
            alpha = MaxAlpha - mapped * (MaxAlpha - MinAlpha) / kPi;
        } else {
            scale = MinScale + (mapped - kPi) * (MaxScale - MinScale) / kPi;
            alpha = MinAlpha + (mapped - kPi) * (MaxAlpha - MinAlpha) / kPi;
        }
        item->set_localScale({scale, scale, scale});
        if (IsFade) {
            auto* group = item->GetComponent<engine::CanvasGroup>();
            if (group == nullptr) {
                throw engine::NullReferenceError();
            }
            group->set_alpha(alpha);
        }
    }
    // Back to front: the largest item ends as the last sibling, drawn on top.
    std::stable_sort(mDrawList.begin(), mDrawList.end(), [](const auto& a, const auto& b) {
        // A dead handle counts as scale 0 and so sorts behind the visible items. The sort is
        // stable, so two items of equal scale on opposite sides keep their order instead of
        // swapping from frame to frame.
        const float sa = a.get() ? a->localScale().x : 0.0f;
        const float sb = b.get() ? b->localScale().x : 0.0f;
        return sa < sb;
    });
    // Each call moves its item past those handled before it, so sibling order ends up equal to
    // list order.
    for (const auto& item : mDrawList) {
        if (engine::RectTransform* alive = item.get()) {
            alive->SetAsLastSibling();
        }
    }
}

// Stores the angle only; the items stay where they are until the next Layout. AddToRotateAngle
// works the same way.
void CircleList::SetRotateAngle(float angle) {
    mRotateAngle = Wrap(angle);
}

float CircleList::AddToRotateAngle(float delt) {
    mRotateAngle = Wrap(mRotateAngle + delt);
    return mRotateAngle;
}

// Recovers the angle from the item's actual position, so the result is the mapped angle of Layout,
// not the evenly spaced one. The quotient is the cosine of that angle, after undoing the rotation
// and dividing by -RadiusY. It depends on the item having been laid out with the present centre,
// radius and rotation.
float CircleList::CalculateItemRealAngle(engine::RectTransform* item) const {
    const engine::Vector2 at = Require(item).anchoredPosition();
    const float dx = at.x - CenterX;
    const float dy = at.y - CenterY;
    const float sinR = std::sin(OriginalRotation);
    const float cosR = std::cos(OriginalRotation);
    float quotient = (sinR * dx + cosR * dy) / -RadiusY;
    // Rounding can push the quotient past ±1, where acos has no value; an item on the centre of
    // a flat ellipse (0 / 0) counts as the front.
    quotient = std::isnan(quotient) ? 1.0f : std::clamp(quotient, -1.0f, 1.0f);
    // acos covers only 0 to π, the left half; the sign of the unrotated x below picks the other
    // half.
    const float a = std::acos(quotient);
    // The item's x in the ellipse's own frame tells the right half (angles past π) from the left.
    const float rotatedX = dx * cosR - dy * sinR;
    return rotatedX > 0.0f ? kTwoPi - a : a;
}

void CircleList::RaiseRotateToFace(engine::RectTransform* item) {
    if (onRotateToFace) {
        std::shared_ptr<engine::RectTransform> shared;
        if (item != nullptr) {
            // The shared pointer keeps the item alive while the callback runs. A null item is
            // passed on as an empty pointer.
            shared = std::static_pointer_cast<engine::RectTransform>(item->shared_from_this());
        }
        onRotateToFace(IndexOf(item), shared);
    }
}

// Applies the whole turn at once. The callback comes after Layout, so its receiver sees the items
// in their new places.
void CircleList::SetItemToTargetDirectly(engine::RectTransform* item) {
    const float real = CalculateItemRealAngle(item);
    mRotateAngle = Wrap(mRotateAngle + (kTwoPi - real + TargetAngle));
    Layout();
    RaiseRotateToFace(item);
}

void CircleList::RotateItemToTarget(engine::RectTransform* item) {
    // Also rejects a null or dead item by throwing, before item is dereferenced below.
    const float r = kTwoPi - CalculateItemRealAngle(item) + TargetAngle;
    const float from = mRotateAngle;
    // Takes the shorter way round. With TargetAngle 0, an item at 1.5π gives r = 0.5π and turns
    // forward by that; one at 0.5π gives r = 1.5π, more than half a turn, and turns back by 0.5π
    // instead.
    const float to = r <= kPi ? from + r : from - (kTwoPi - r);
    // Held weakly because the item may be removed while the tween is still running.
    std::weak_ptr<engine::Object> turned = item->weak_from_this();
    middleware::tween::Tween::Value(*this, from, to, TimeOnAutoRotateEndDrag)
        ->SetOnUpdate(middleware::tween::TweenDescriptor::UpdateCallback::FromFunctor(
            [this](float value) {
                // The end value can lie outside a single turn, for example 0.2π - 0.5π = -0.3π, so
                // each step is wrapped; the tween itself runs on the unwrapped values to stay
                // continuous.
                mRotateAngle = Wrap(value);
                Layout();
            },
            this))
        .SetOnComplete(middleware::tween::TweenDescriptor::CompleteCallback::FromFunctor(
            [this, turned] {
                auto alive = std::static_pointer_cast<engine::RectTransform>(turned.lock());
                RaiseRotateToFace(alive.get());
            },
            this));
}

void CircleList::PutUnder(engine::RectTransform& item) {
    item.SetParent(transform(), true);
}

void CircleList::ListenToClicks(engine::RectTransform& item) {
    auto* button = item.GetComponent<engine::Button>();
    if (button == nullptr) {
        throw engine::NullReferenceError();
    }
    // Weak on both sides: the button sits on the item, which this component holds.
    std::weak_ptr<engine::Object> self = weak_from_this();
    std::weak_ptr<engine::Object> clicked = item.weak_from_this();
    button->onClick()->AddListener(engine::Callback<void()>::FromFunctor(
        [self, clicked] {
            auto list = std::static_pointer_cast<CircleList>(self.lock());
            auto rect = std::static_pointer_cast<engine::RectTransform>(clicked.lock());
            // A lock can still succeed for an object that is already destroyed but held elsewhere,
            // hence the separate IsDestroyed checks.
            if (!list || list->IsDestroyed() || !rect || rect->IsDestroyed()) {
                return;
            }
            // Read at click time, so changing the flag later affects items that are already wired.
            if (list->IsNeedRotateOnClick) {
                list->RotateItemToTarget(rect.get());
            } else {
                list->SetItemToTargetDirectly(rect.get());
            }
        },
        this));
}

// Wires the item's clicks but neither recomputes the spacing nor lays out, which lets Init add
// many copies and call Layout once. A caller adding single items has to see to both.
void CircleList::AddItem(engine::RectTransform* item) {
    engine::RectTransform& added = Require(item);
    PutUnder(added);
    items_->push_back(engine::HandleOf(&added));
    mDrawList.push_back(engine::HandleOf(&added));
    ListenToClicks(added);
}

// Finishes a change of the item set: new spacing first, then a Layout, whose sort puts the largest
// item last in mDrawList, and only then is that item turned to the target. Reading back() before
// the Layout would pick the front item of the old arrangement. This also raises onRotateToFace.
void CircleList::FrontItemToTarget() {
    ResetDeltaAngle();
    if (items_->empty()) {
        return;
    }
    Layout();
    if (!mDrawList.empty()) {
        SetItemToTargetDirectly(mDrawList.back().get());
    }
}

void CircleList::InsertItem(int index, engine::RectTransform* item) {
    engine::RectTransform& added = Require(item);
    // An index equal to the size is allowed and appends.
    if (index < 0 || index > static_cast<int>(items_->size())) {
        throw engine::IndexOutOfRangeError();
    }
    PutUnder(added);
    items_->insert(items_->begin() + index, engine::HandleOf(&added));
    mDrawList.push_back(engine::HandleOf(&added));
    FrontItemToTarget();
}

void CircleList::BatchAddItem(const ItemList& items) {
    // Checks the whole batch first, so one dead entry throws before anything has been reparented
    // or listed.
    for (const auto& item : items) {
        Require(item.get());
    }
    for (const auto& item : items) {
        PutUnder(*item);
        items_->push_back(item);
        mDrawList.push_back(item);
    }
    FrontItemToTarget();
}

void CircleList::RemoveItem(engine::RectTransform* item) {
    engine::RectTransform& removed = Require(item);
    auto same = [&removed](const engine::Handle<engine::RectTransform>& entry) {
        return entry.raw() == &removed;
    };
    // Both lists drop the item before its object is destroyed, so the following layout spaces only
    // the remaining ones: going from five to four widens the step from 1.257 to 1.571.
    items_->erase(std::remove_if(items_->begin(), items_->end(), same), items_->end());
    mDrawList.erase(std::remove_if(mDrawList.begin(), mDrawList.end(), same), mDrawList.end());
    engine::Object::Destroy(removed.sceneObject());
    FrontItemToTarget();
}

void CircleList::Init() {
    // The list is not filled yet, so the spacing comes from ItemCount. Zero gives infinity, but
    // then the loop adds nothing to place.
    mDeltaAngle = IsAutoSetDeltaAngle ? kTwoPi / static_cast<float>(ItemCount) : DeltaAngle;
    for (int i = 0; i < ItemCount; ++i) {
        engine::RectTransform* tpl = ItemRectTpl.get();
        if (tpl == nullptr) {
            throw engine::NullReferenceError();
        }
        std::shared_ptr<engine::SceneObject> copy =
            engine::SceneObject::Instantiate(*tpl->sceneObject());
        // A copy whose transform is not a RectTransform becomes null here, and AddItem throws.
        AddItem(dynamic_cast<engine::RectTransform*>(copy->transform()));
        if (onItemInited) {
            // Entry i is the copy just added provided the list was empty when Init began.
            onItemInited(i, (*items_)[i].shared());
        }
        // Activated after the callback, so a copy of an inactive template can be filled in before
        // it shows.
        copy->SetActive(true);
    }
    Layout();
    if (IsDragable) {
        auto* listener = GetComponent<EventTriggerListener>();
        if (listener == nullptr) {
            throw engine::NullReferenceError();
        }
        // Assignment replaces whatever handler each slot held before; OnDestroy compares the slots
        // for the same reason.
        listener->onBeginDrag =
            EventTriggerListener_PointerCall::Bind(this, &CircleList::OnBeginDrag);
        listener->onDrag = EventTriggerListener_PointerCall::Bind(this, &CircleList::OnDrag);
        listener->onEndDrag = EventTriggerListener_PointerCall::Bind(this, &CircleList::OnEndDrag);
    }
    if (onFinishInited) {
        onFinishInited();
    }
}

void CircleList::OnBeginDrag(std::shared_ptr<engine::SceneObject>,
                             std::shared_ptr<engine::PointerEventData> eventData) {
    mDragStartX = eventData->position.x;
}

void CircleList::OnDrag(std::shared_ptr<engine::SceneObject>,
                        std::shared_ptr<engine::PointerEventData> eventData) {
    // Movement below the threshold does not turn the ring. Once passed, the flag stays set until
    // the drag ends, even if the pointer returns to its start.
    if (std::fabs(eventData->position.x - mDragStartX) >= MinDistanceStartDrag) {
        mIsDragging = true;
    }
    if (mIsDragging) {
        // Dragging right lowers the angle, which moves the front item to the right, along with the
        // pointer: 10 pixels at 0.05 turn the ring by -0.5 radians.
        mRotateAngle = Wrap(mRotateAngle - eventData->delta.x * SpeedOnDrag);
        Layout();
    }
}

void CircleList::OnEndDrag(std::shared_ptr<engine::SceneObject>,
                           std::shared_ptr<engine::PointerEventData> eventData) {
    if (!mIsDragging) {
        return;
    }
    // Cleared before the turn starts, so Update is free to run auto rotation again.
    mIsDragging = false;
    const float endX = eventData->position.x;
    std::optional<int> index;
    if (endX > mDragStartX) {
        // After a drag to the right, picks the nearest item left of the front, the next to arrive
        // there. With five items and the ring at 5.783, 0.5 / 1.257 floors to 0, plus 1 gives item
        // 1, which stands at 0.757. At 0.5 the sum is 5, which wraps to item 0.
        index = FloorIndex((static_cast<double>(kTwoPi) - mRotateAngle) / mDeltaAngle);
        if (index) {
            *index += 1;
            if (*index == ItemCount) {
                *index = 0;
            }
        }
    } else if (endX < mDragStartX) {
        // After a drag to the left, picks the nearest item on the right instead: at 0.5 the
        // quotient floors to 0, giving 5 - 1 - 0 = item 4, which stands at 5.527. Ending exactly
        // at the start x leaves the index empty and the ring as it is.
        index = FloorIndex(static_cast<double>(mRotateAngle) / mDeltaAngle);
        if (index) {
            *index = ItemCount - 1 - *index;
        }
    }
    // An index that is no item's turns nothing.
    if (index && *index >= 0 && *index < static_cast<int>(items_->size())) {
        if (engine::RectTransform* item = (*items_)[*index].get()) {
            RotateItemToTarget(item);
        }
    }
}

void CircleList::StepAutoRotation() {
    // Uses the drag speed as radians per second and turns the same way as a drag to the right; at
    // 0.05 a full turn takes about 126 seconds.
    mRotateAngle = Wrap(mRotateAngle - SpeedOnDrag * engine::Time::unscaledDeltaTime());
    Layout();
}

void CircleList::Update() {
    // Pauses during a drag so that the pointer alone moves the ring.
    if (IsAutoMove && !mIsDragging) {
        StepAutoRotation();
    }
}

void CircleList::OnDestroy() {
    auto* listener = GetComponent<EventTriggerListener>();
    if (listener == nullptr) {
        return;
    }
    const auto ours = [this](EventTriggerListener_PointerCall& slot, auto method) {
        // Clears a slot only if it still holds this object's handler, so one that someone else put
        // there since stays in place.
        if (slot == EventTriggerListener_PointerCall::Bind(this, method)) {
            slot = {};
        }
    };
    ours(listener->onBeginDrag, &CircleList::OnBeginDrag);
    ours(listener->onDrag, &CircleList::OnDrag);
    ours(listener->onEndDrag, &CircleList::OnEndDrag);
}

void CircleList::LoadFields(const nlohmann::json& fields) {
    using namespace widget_fields;
    if (!CheckObject(fields, kTypeName)) {
        return;
    }
    Read(fields, "ItemCount", ItemCount);
    Read(fields, "ItemRectTpl", ItemRectTpl);
    struct FloatField {
        const char* key;
        float CircleList::*field;
    };
    // Pairs each key with a member pointer so one loop can read them all. A new float field needs
    // an entry here and the same key in SaveFields.
    static constexpr FloatField kFloats[] = {
        {"DeltaAngle", &CircleList::DeltaAngle},
        {"TargetAngle", &CircleList::TargetAngle},
        {"CenterX", &CircleList::CenterX},
        {"CenterY", &CircleList::CenterY},
        {"RadiusX", &CircleList::RadiusX},
        {"RadiusY", &CircleList::RadiusY},
        {"MinScale", &CircleList::MinScale},
        {"MaxScale", &CircleList::MaxScale},
        {"MinAlpha", &CircleList::MinAlpha},
        {"MaxAlpha", &CircleList::MaxAlpha},
        {"SpeedOnDrag", &CircleList::SpeedOnDrag},
        {"TimeOnAutoRotateEndDrag", &CircleList::TimeOnAutoRotateEndDrag},
        {"MinDistanceStartDrag", &CircleList::MinDistanceStartDrag},
        {"AdjustArg", &CircleList::AdjustArg},
        {"OriginalRotation", &CircleList::OriginalRotation},
    };
    for (const FloatField& f : kFloats) {
        Read(fields, f.key, this->*f.field);
    }
    Read(fields, "IsNeedRotateOnClick", IsNeedRotateOnClick);
    Read(fields, "IsAutoMove", IsAutoMove);
    Read(fields, "IsFade", IsFade);
    Read(fields, "IsDragable", IsDragable);
    Read(fields, "IsAutoSetDeltaAngle", IsAutoSetDeltaAngle);
}

// Writes settings only; the current angle, drag state and item lists are runtime state and are
// left out.
nlohmann::json CircleList::SaveFields() const {
    return {{"ItemCount", ItemCount},
            {"DeltaAngle", DeltaAngle},
            {"TargetAngle", TargetAngle},
            {"CenterX", CenterX},
            {"CenterY", CenterY},
            {"RadiusX", RadiusX},
            {"RadiusY", RadiusY},
            {"MinScale", MinScale},
            {"MaxScale", MaxScale},
            {"MinAlpha", MinAlpha},
            {"MaxAlpha", MaxAlpha},
            {"SpeedOnDrag", SpeedOnDrag},
            {"TimeOnAutoRotateEndDrag", TimeOnAutoRotateEndDrag},
            {"MinDistanceStartDrag", MinDistanceStartDrag},
            {"AdjustArg", AdjustArg},
            {"OriginalRotation", OriginalRotation},
            {"IsNeedRotateOnClick", IsNeedRotateOnClick},
            {"IsAutoMove", IsAutoMove},
            {"IsFade", IsFade},
            {"IsDragable", IsDragable},
            {"IsAutoSetDeltaAngle", IsAutoSetDeltaAngle}};
}
