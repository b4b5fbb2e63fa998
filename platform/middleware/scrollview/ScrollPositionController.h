// The scroll position of a scroll view, in data indices: drags on its viewport move it (one
// viewport width per index, times the sensitivity), a released drag carries on with inertia
// and then snaps to the nearest index, and ScrollTo moves to an index over a given time with an
// easing. Every change is reported through the position-changed callback. Elastic movement pulls
// a position beyond the first or last index back (it follows the drag with a rubber-band
// resistance); clamped movement stops there; unrestricted
// movement (looped views) has no ends. An overshoot left after a drag is snapped back like any
// other position between indices. Runs on the event system's drag events and on the
// unscaled frame time. Main thread only.
#pragma once

#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/middleware/tween/Ease.h"
#include "platform/ui/EventData.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/RectTransform.h"

namespace middleware::scrollview {

enum class MovementType : int { Unrestricted = 0, Elastic = 1, Clamped = 2 };
enum class ScrollDirection : int { Vertical = 0, Horizontal = 1 };

class ScrollPositionController : public engine::Component,
                                 public engine::IBeginDragHandler,
                                 public engine::IDragHandler,
                                 public engine::IEndDragHandler,
                                 public engine::IPointerDownHandler {
public:
    static constexpr const char* kTypeName = "ScrollPositionController";
    static void Register();

    using PositionChanged = engine::Callback<void(float position)>;

    // The rect whose size is one index of movement; this object's when none.
    engine::Handle<engine::RectTransform> viewport;
    ScrollDirection directionOfRecognize = ScrollDirection::Horizontal;
    MovementType movementType = MovementType::Elastic;
    float scrollSensitivity = 1.0f;  // indices per viewport size of drag
    bool inertia = true;
    float decelerationRate = 0.03f;  // share of the speed left after one second
    bool snapEnable = true;
    float snapVelocityThreshold = 0.5f;  // indices per second below which the snap starts
    float snapDuration = 0.3f;
    middleware::tween::Ease snapEasing = middleware::tween::Ease::OutQuad;

    int dataCount() const { return data_count_; }
    void SetDataCount(int count);
    float position() const { return position_; }
    bool scrolling() const { return auto_scrolling_; }
    bool dragging() const { return dragging_; }

    void OnUpdatePosition(PositionChanged callback) { on_position_changed_ = std::move(callback); }
    // Moves to `index` over `duration` seconds (at once for 0 or less); in unrestricted
    // movement by the shorter way to an equal index of the repeated data.
    void ScrollTo(int index, float duration,
                  middleware::tween::Ease easing = middleware::tween::Ease::OutQuad);
    void JumpTo(int index);

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void Update() override;

    // {"directionOfRecognize": 0|1, "movementType": 0..2, "scrollSensitivity",
    // "inertia", "decelerationRate", "snapEnable", "snapVelocityThreshold", "snapDuration",
    // "viewport" (reference)}; every one optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    engine::RectTransform* Viewport() const;
    // A screen point's place in the viewport's plane along the scroll direction, false when it
    // does not project onto it. Drags measure from the press, so the event system's drag
    // threshold is not lost.
    bool PointerAt(const engine::PointerEventData& eventData, engine::Vector2 screenPoint,
                   float& along) const;
    float ViewportSize() const;
    // How far the position lies beyond the first or last index (0 inside).
    float Overshoot(float position) const;
    void SetPosition(float position);
    void StartSnap();

    float position_ = 0.0f;
    int data_count_ = 0;
    bool dragging_ = false;
    bool auto_scrolling_ = false;
    float velocity_ = 0.0f;       // indices per second
    float prev_position_ = 0.0f;  // at the last frame, for the drag's velocity
    float drag_start_pointer_ = 0.0f;
    float drag_start_position_ = 0.0f;
    float scroll_from_ = 0.0f;
    float scroll_to_ = 0.0f;
    float scroll_duration_ = 0.0f;
    float scroll_elapsed_ = 0.0f;
    middleware::tween::Ease scroll_easing_ = middleware::tween::Ease::OutQuad;
    PositionChanged on_position_changed_;
};

}  // namespace middleware::scrollview
