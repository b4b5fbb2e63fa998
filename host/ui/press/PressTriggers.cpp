/*
 * Turns pointer and drag events into press, click, long-press and pull events. For both press
 * triggers, pointer down records the time and position, Update measures the hold against the
 * threshold, and pointer up or exit ends the press; isPointerDown_ gates all three. The pull
 * trigger keeps no state between events: it combines the scroll view's normalized position with
 * the distance from the press point. Loading checks JSON types and leaves absent fields at their
 * current values.
 */
#include "host/ui/press/PressTriggers.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/device/Input.h"
#include "platform/ui/EventData.h"
#include "platform/ui/ScrollRect.h"

namespace {

void RequireObject(const nlohmann::json& fields, const char* type) {
    if (!fields.is_object()) {
        throw engine::ArgumentError(std::string(type) + ": fields must be an object");
    }
}

// An absent key leaves the target untouched, so the member's default survives; a present key of
// another type throws before anything is written.
void ReadNumber(const nlohmann::json& fields, const char* type, const char* name, float& into) {
    if (auto found = fields.find(name); found != fields.end()) {
        if (!found->is_number()) {
            throw engine::ArgumentError(std::string(type) + ": \"" + name + "\" must be a number");
        }
        into = found->get<float>();
    }
}

// The first touch lies within a pixel of where the press began.
bool TouchStayed(const engine::Vector2& begin) {
    // With no touch there is no position to compare, so a press made without touch input never
    // counts as having stayed.
    if (engine::Input::touchCount() <= 0) {
        return false;
    }
    return engine::Vector2::Distance(engine::Input::GetTouch(0).position, begin) < 1.0f;
}

}  // namespace

void UILongPressTrigger::OnPointerDown(engine::PointerEventData& eventData) {
    isPointerDown_ = true;
    touchBeginTime_ = engine::Time::time();
    touchBeginPos_ = eventData.position;
    onPressed->Invoke();
}

// Leaving the object ends the press with a release but no click; the pointer up that may follow
// finds isPointerDown_ false and is ignored.
void UILongPressTrigger::OnPointerExit(engine::PointerEventData&) {
    if (!isPointerDown_) {
        return;
    }
    onReleased->Invoke();
    isPointerDown_ = false;
    touchBeginPos_ = {};
}

void UILongPressTrigger::OnPointerUp(engine::PointerEventData& eventData) {
    if (!isPointerDown_) {
        return;
    }
    onReleased->Invoke();
    // The release is raised before the click, and the click needs the pointer to end within 0.1
    // pixel of where it went down.
    if (engine::Vector2::Distance(eventData.position, touchBeginPos_) < 0.1f) {
        onClicked->Invoke();
    }
    isPointerDown_ = false;
    touchBeginPos_ = {};
}

void UILongPressTrigger::Update() {
    if (!isPointerDown_) {
        return;
    }
    const float held = engine::Time::time() - touchBeginTime_;
    // The progress is clamped to 1 and raised before the long press: with a threshold of 0.8, a
    // hold of 0.4 seconds reports 0.5.
    onLongPressProgress->Invoke(engine::Mathf::Clamp01(held / longPressThreshold));
    if (held >= longPressThreshold) {
        if (!strict || TouchStayed(touchBeginPos_)) {
            onLongPressed->Invoke();
        }
        // Reaching the threshold ends the press even when strict withheld the long press because
        // the touch moved. This stops Update from firing again, and the later pointer up or exit
        // raises neither a release nor a click.
        isPointerDown_ = false;
    }
}

void UILongPressTrigger::LoadFields(const nlohmann::json& fields) {
    RequireObject(fields, kTypeName);
    // The threshold is stored before strict is checked, so a bad strict value throws with the new
    // threshold already in place.
    ReadNumber(fields, kTypeName, "longPressThreshold", longPressThreshold);
    if (auto found = fields.find("strict"); found != fields.end()) {
        if (!found->is_boolean()) {
            throw engine::ArgumentError("UILongPressTrigger: \"strict\" must be a bool");
        }
        strict = found->get<bool>();
    }
}

nlohmann::json UILongPressTrigger::SaveFields() const {
    return {{"longPressThreshold", longPressThreshold}, {"strict", strict}};
}

void LongPressTrigger::OnPointerDown(engine::PointerEventData& eventData) {
    isPointerDown_ = true;
    touchBeginTime_ = engine::Time::time();
    isTrigger_ = false;
    touchBeginPos_ = eventData.position;
}

void LongPressTrigger::Clear() {
    isPointerDown_ = false;
    touchBeginTime_ = 0.0f;
    isTrigger_ = false;
    touchBeginPos_ = {};
}

void LongPressTrigger::OnPointerExit(engine::PointerEventData&) {
    if (!isPointerDown_) {
        return;
    }
    onReleased->Invoke();
    Clear();
}

void LongPressTrigger::OnPointerUp(engine::PointerEventData& eventData) {
    if (!isPointerDown_) {
        return;
    }
    onReleased->Invoke();
    // A click needs three things: no long press in this press, less than a pixel of movement, and
    // a hold shorter than the threshold. A press held past the threshold after drifting away
    // therefore raises just the release.
    if (!isTrigger_ && engine::Vector2::Distance(eventData.position, touchBeginPos_) < 1.0f &&
        engine::Time::time() - touchBeginTime_ < longPressThreshold) {
        onClick->Invoke();
    }
    Clear();
}

void LongPressTrigger::Update() {
    if (!isPointerDown_ || isTrigger_) {
        return;
    }
    // Unlike UILongPressTrigger, the press stays open here, so its end still raises onReleased,
    // and isTrigger_ keeps the long press to one per press. A touch that has drifted is tested
    // again in later frames and fires if it comes back within a pixel.
    if (engine::Time::time() - touchBeginTime_ >= longPressThreshold && TouchStayed(touchBeginPos_)) {
        onLongPressed->Invoke();
        isTrigger_ = true;
    }
}

void LongPressTrigger::LoadFields(const nlohmann::json& fields) {
    RequireObject(fields, kTypeName);
    ReadNumber(fields, kTypeName, "longPressThreshold", longPressThreshold);
}

nlohmann::json LongPressTrigger::SaveFields() const {
    return {{"longPressThreshold", longPressThreshold}};
}

void UIPullToRefreshTrigger::Awake() {
    scroll_ = engine::HandleOf(GetComponent<engine::ScrollRect>());
}

engine::ScrollRect& UIPullToRefreshTrigger::View() const {
    engine::ScrollRect* view = scroll_.get();
    if (view == nullptr) {
        throw engine::MissingComponentError::Absent(
            "ScrollRect", sceneObject() != nullptr ? sceneObject()->name() : std::string());
    }
    return *view;
}

// The scroll view is read before dist is tested, so a missing one throws even when dist turns the
// pull value off.
void UIPullToRefreshTrigger::OnDrag(engine::PointerEventData& eventData) {
    const float position = View().verticalNormalizedPosition();
    if (dist <= 0.0f) {
        return;
    }
    // Positive when the pointer's y has dropped since the press. With dist 100, a d of 50 at the
    // top reports 0.5, and a d of -150 at the bottom is clamped to -100 and reports -1. Between
    // the two ends nothing is reported.
    const float d = eventData.pressPosition.y - eventData.position.y;
    if (position >= 1.0f) {
        onValueChanged->Invoke(std::min(std::max(d, 0.0f), dist) / dist);
    } else if (position <= 0.0f) {
        onValueChanged->Invoke(std::min(std::max(d, -dist), 0.0f) / dist);
    }
}

void UIPullToRefreshTrigger::OnEndDrag(engine::PointerEventData& eventData) {
    // Position and distance are taken before onDragEnd runs, so a listener that moves the scroll
    // view cannot change which refresh follows.
    const float position = View().verticalNormalizedPosition();
    const float d = eventData.pressPosition.y - eventData.position.y;
    onDragEnd->Invoke();
    if (position >= 1.0f) {
        // With dist at 0 this holds for any drag that ends at the top, since the clamped distance
        // is never below 0.
        if (std::max(d, 0.0f) >= dist) {
            onRefreshTop->Invoke();
        }
    } else if (position <= 0.0f && d <= -dist) {
        onRefreshBottom->Invoke();
    }
    // Returns the pull value to rest after the refresh events, wherever the drag ended.
    onValueChanged->Invoke(0.0f);
}

void UIPullToRefreshTrigger::LoadFields(const nlohmann::json& fields) {
    RequireObject(fields, kTypeName);
    ReadNumber(fields, kTypeName, "dist", dist);
}

nlohmann::json UIPullToRefreshTrigger::SaveFields() const { return {{"dist", dist}}; }

namespace press_triggers {

void RegisterComponents() {
    engine::ComponentRegistry::Register<UIEventTrigger>(UIEventTrigger::kTypeName);
    engine::ComponentRegistry::Register<UILongPressTrigger>(UILongPressTrigger::kTypeName);
    engine::ComponentRegistry::Register<LongPressTrigger>(LongPressTrigger::kTypeName);
    engine::ComponentRegistry::Register<UIPullToRefreshTrigger>(UIPullToRefreshTrigger::kTypeName);
}

}  // namespace press_triggers
