/*
 * Turns pointer drags and frame time into one fractional data index and passes it to a callback.
 * The drag handlers set the position directly; Update does the rest, trying in order a running
 * scroll, the speed measurement of a drag, the return from beyond an end, inertia and the snap.
 * Snaps and requested scrolls share one set of from, to, duration and elapsed fields, so starting
 * one replaces the other.
 */
#include "platform/middleware/scrollview/ScrollPositionController.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/FiniteFloat.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransformUtility.h"

namespace middleware::scrollview {

namespace {

constexpr float kStill = 1e-4f;  // indices: closer than this counts as on the index

// An absent key leaves `out` as it was, so defaults survive; a null or a string under the key
// throws.
void ReadFloat(const nlohmann::json& fields, const char* key, float& out) {
    auto it = fields.find(key);
    if (it == fields.end()) {
        return;
    }
    std::optional<float> value =
        it->is_number() ? engine::FiniteFloat(it->get<double>()) : std::nullopt;
    if (!value) {
        throw engine::ArgumentError(std::string("field \"") + key + "\" must be a finite number");
    }
    out = *value;
}

void ReadBool(const nlohmann::json& fields, const char* key, bool& out) {
    auto it = fields.find(key);
    if (it == fields.end()) {
        return;
    }
    if (!it->is_boolean()) {
        throw engine::ArgumentError(std::string("field \"") + key + "\" must be a boolean");
    }
    out = it->get<bool>();
}

template <class E>
void ReadEnum(const nlohmann::json& fields, const char* key, int count, E& out) {
    auto it = fields.find(key);
    if (it == fields.end()) {
        return;
    }
    // Compared in 64 bits before narrowing: 4294967296 cast straight to int would come out as 0
    // and pass. `count` is one past the highest value, so the enumerators must run from 0 without
    // gaps.
    if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() >= count) {
        throw engine::ArgumentError(std::string("field \"") + key + "\" is out of range");
    }
    out = static_cast<E>(it->get<int>());
}

}  // namespace

void ScrollPositionController::Register() {
    engine::ComponentRegistry::Register<ScrollPositionController>(kTypeName);
}

// Leaves the position alone. If the data shrinks from 10 to 5 entries at position 9, the next
// Update that is neither scrolling nor dragging finds an overshoot of 5 and starts a snap to 4,
// unless movement is unrestricted.
void ScrollPositionController::SetDataCount(int count) {
    data_count_ = std::max(0, count);
}

engine::RectTransform* ScrollPositionController::Viewport() const {
    if (engine::RectTransform* rect = viewport.get()) {
        return rect;
    }
    return dynamic_cast<engine::RectTransform*>(transform());
}

float ScrollPositionController::ViewportSize() const {
    const engine::RectTransform* rect = Viewport();
    if (rect == nullptr) {
        return 0.0f;
    }
    return directionOfRecognize == ScrollDirection::Horizontal ? rect->rect().width
                                                               : rect->rect().height;
}

bool ScrollPositionController::PointerAt(const engine::PointerEventData& eventData,
                                         engine::Vector2 screenPoint, float& along) const {
    const engine::RectTransform* rect = Viewport();
    engine::Vector2 local;
    if (rect == nullptr || !engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
                               *rect, screenPoint, eventData.pressEventCamera(), local)) {
        return false;
    }
    along = directionOfRecognize == ScrollDirection::Horizontal ? local.x : local.y;
    return true;
}

float ScrollPositionController::Overshoot(float position) const {
    if (movementType == MovementType::Unrestricted) {
        return 0.0f;
    }
    const float last = static_cast<float>(std::max(0, data_count_ - 1));
    if (position < 0.0f) {
        return position;
    }
    if (position > last) {
        return position - last;
    }
    return 0.0f;
}

void ScrollPositionController::SetPosition(float position) {
    position_ = position;
    if (on_position_changed_) {
        on_position_changed_(position);
    }
}

void ScrollPositionController::ScrollTo(int index, float duration, middleware::tween::Ease easing) {
    float target = static_cast<float>(index);
    if (movementType == MovementType::Unrestricted) {
        if (data_count_ > 0) {
            // Picks the repeat of the index nearest to the current position. With 5 entries at
            // position 9.6, index 1 gives round(8.6 / 5) = 2 laps and the target 11, 1.4 away,
            // where 6 would be 3.6 away.
            const double laps = std::round((static_cast<double>(position_) - index) / data_count_);
            target = static_cast<float>(index + laps * data_count_);
        }
    } else {
        target = static_cast<float>(std::clamp(index, 0, std::max(0, data_count_ - 1)));
    }
    velocity_ = 0.0f;
    // Negated so that a NaN duration also moves at once instead of reaching the division in
    // Update.
    if (!(duration > 0.0f)) {
        auto_scrolling_ = false;
        SetPosition(target);
        return;
    }
    auto_scrolling_ = true;
    scroll_from_ = position_;
    scroll_to_ = target;
    scroll_duration_ = duration;
    scroll_elapsed_ = 0.0f;
    scroll_easing_ = easing;
}

void ScrollPositionController::JumpTo(int index) {
    ScrollTo(index, 0.0f);
}

void ScrollPositionController::StartSnap() {
    float target = std::round(position_);
    if (movementType != MovementType::Unrestricted) {
        target = std::clamp(target, 0.0f, static_cast<float>(std::max(0, data_count_ - 1)));
    }
    velocity_ = 0.0f;
    // Too close to animate, but still set exactly: a position left at 4.00005 with 4 as the last
    // index would remain an overshoot, and Update would come back here every frame.
    if (std::fabs(target - position_) < kStill) {
        if (target != position_) {
            SetPosition(target);
        }
        return;
    }
    auto_scrolling_ = true;
    scroll_from_ = position_;
    scroll_to_ = target;
    scroll_duration_ = snapDuration;
    scroll_elapsed_ = 0.0f;
    scroll_easing_ = snapEasing;
}

void ScrollPositionController::OnPointerDown(engine::PointerEventData&) {
    velocity_ = 0.0f;
}

// Fixes the pointer and scroll positions that OnDrag measures from. A press that does not project
// onto the viewport starts no drag. A running scroll is cancelled, as Update would otherwise
// overwrite the dragged position.
void ScrollPositionController::OnBeginDrag(engine::PointerEventData& eventData) {
    if (eventData.button != engine::PointerEventData::InputButton::Left ||
        !PointerAt(eventData, eventData.pressPosition, drag_start_pointer_)) {
        return;
    }
    dragging_ = true;
    auto_scrolling_ = false;
    velocity_ = 0.0f;
    drag_start_position_ = position_;
    prev_position_ = position_;
}

// Works from the start of the drag instead of adding up steps, so the elastic resistance does not
// compound between events. In a viewport 400 wide at sensitivity 1, moving 100 to the left makes
// `moved` -0.25 and raises the position by 0.25.
void ScrollPositionController::OnDrag(engine::PointerEventData& eventData) {
    float along = 0.0f;
    const float size = ViewportSize();
    if (!dragging_ || !(size > 0.0f) || !PointerAt(eventData, eventData.position, along)) {
        return;
    }
    // A horizontal drag to the left and a vertical one upwards bring the next indices in.
    const float moved = (along - drag_start_pointer_) / size * scrollSensitivity;
    float position = directionOfRecognize == ScrollDirection::Horizontal
                         ? drag_start_position_ - moved
                         : drag_start_position_ + moved;
    if (const float over = Overshoot(position); over != 0.0f) {
        if (movementType == MovementType::Clamped) {
            position -= over;
        } else {
            // Elastic: the overshoot grows ever slower, never past one index.
            const float resisted = (1.0f - 1.0f / (std::fabs(over) * 0.55f + 1.0f));
            // With 4 as the last index and a raw position of 6, `over` is 2 and `resisted` 1 - 1 /
            // 2.1 = 0.52, giving 4.52; copysign mirrors this below index 0.
            position = position - over + std::copysign(resisted, over);
        }
    }
    SetPosition(position);
}

void ScrollPositionController::OnEndDrag(engine::PointerEventData& eventData) {
    if (eventData.button == engine::PointerEventData::InputButton::Left) {
        // Leaves velocity_ as measured, for the inertia branch of Update to start from.
        dragging_ = false;
    }
}

void ScrollPositionController::Update() {
    const float dt = engine::Time::unscaledDeltaTime();
    if (auto_scrolling_) {
        scroll_elapsed_ += dt;
        const float t = std::clamp(scroll_elapsed_ / scroll_duration_, 0.0f, 1.0f);
        float position = scroll_from_ +
                         (scroll_to_ - scroll_from_) * middleware::tween::Apply(scroll_easing_, t);
        if (t >= 1.0f) {
            auto_scrolling_ = false;
            position = scroll_to_;
        }
        SetPosition(position);
    } else if (dragging_) {
        if (dt > 0.0f) {
            // Only a share of the difference is taken, so one uneven frame does not decide the
            // release speed. At a dt of 0.02 the share is 0.2, and a measured 5 indices per second
            // lifts a velocity of 0 to 1.
            const float measured = (position_ - prev_position_) / dt;
            velocity_ += (measured - velocity_) * std::min(1.0f, dt * 10.0f);
        }
    } else if (Overshoot(position_) != 0.0f) {
        // Tested before inertia, so an elastic throw that has passed an end is turned back on the
        // following frame: StartSnap clears the velocity and clamps the target to that end.
        StartSnap();
    } else if (inertia && velocity_ != 0.0f) {
        // The power of dt makes the decay of the speed independent of the frame rate: at 0.03,
        // half a second leaves about 17% of it however many frames that took.
        velocity_ *= std::pow(decelerationRate, dt);
        float position = position_ + velocity_ * dt;
        if (const float over = Overshoot(position);
            over != 0.0f && movementType == MovementType::Clamped) {
            position -= over;
            velocity_ = 0.0f;
        }
        SetPosition(position);
        if (snapEnable && std::fabs(velocity_) < snapVelocityThreshold) {
            StartSnap();
        } else if (std::fabs(velocity_) < 0.001f) {
            velocity_ = 0.0f;
        }
    } else if (snapEnable && std::fabs(position_ - std::round(position_)) >= kStill) {
        StartSnap();
    }
    // Has to stay last: drag events move position_ between updates, and the next frame measures
    // the drag's speed against this value.
    prev_position_ = position_;
}

void ScrollPositionController::LoadFields(const nlohmann::json& fields) {
    if (fields.is_null()) {
        return;
    }
    if (!fields.is_object()) {
        throw engine::ArgumentError("ScrollPositionController fields must be a JSON object");
    }
    ReadEnum(fields, "directionOfRecognize", 2, directionOfRecognize);
    ReadEnum(fields, "movementType", 3, movementType);
    ReadFloat(fields, "scrollSensitivity", scrollSensitivity);
    ReadBool(fields, "inertia", inertia);
    ReadFloat(fields, "decelerationRate", decelerationRate);
    ReadBool(fields, "snapEnable", snapEnable);
    ReadFloat(fields, "snapVelocityThreshold", snapVelocityThreshold);
    ReadFloat(fields, "snapDuration", snapDuration);
    // No key keeps the present viewport, while null clears it, so that Viewport() falls back to
    // this object's own rect.
    if (auto it = fields.find("viewport"); it != fields.end()) {
        if (it->is_null()) {
            viewport.reset();
        } else if (!it->is_object() || !it->contains("instanceID")) {
            throw engine::ArgumentError("field \"viewport\" must be a reference");
        } else {
            engine::RectTransform* rect = engine::ReferencedObject<engine::RectTransform>(*it);
            viewport = engine::HandleOf(rect);
        }
    }
}

nlohmann::json ScrollPositionController::SaveFields() const {
    // Enums are stored as the integers ReadEnum accepts, so renumbering them would change the
    // meaning of saved data.
    return {{"directionOfRecognize", static_cast<int>(directionOfRecognize)},
            {"movementType", static_cast<int>(movementType)},
            {"scrollSensitivity", scrollSensitivity},
            {"inertia", inertia},
            {"decelerationRate", decelerationRate},
            {"snapEnable", snapEnable},
            {"snapVelocityThreshold", snapVelocityThreshold},
            {"snapDuration", snapDuration}};
}

}  // namespace middleware::scrollview
