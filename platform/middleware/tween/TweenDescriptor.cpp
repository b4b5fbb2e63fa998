/*
 * Does the timekeeping of a single tween and raises its callbacks. Advance uses up the delay
 * first, then the passes, and turns the time within the current pass into an eased value. Update
 * and Complete are separate from it, so that the stepping code can take a finished tween off its
 * list before any callback runs.
 */
#include "platform/middleware/tween/TweenDescriptor.h"

#include <cmath>
#include <exception>

#include "platform/core/Log.h"

namespace middleware::tween {

namespace {

// A failing callback is the caller's fault, not the library's.
template <class F>
void Guarded(F&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
    }
}

float NonNegative(float seconds) {
    // Negative, infinite and NaN times become 0. A duration of 0 makes the tween finish in its
    // first advance after any delay.
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}
}  // namespace

TweenDescriptor::TweenDescriptor(uint64_t id, const engine::Object& target, float from, float to,
                                 float duration, int64_t frame)
    : id_(id),
      target_(&target),
      alive_(target.weak_from_this()),
      from_(from),
      to_(to),
      duration_(NonNegative(duration)),
      frame_(frame) {}

TweenDescriptor& TweenDescriptor::SetEase(Ease ease) {
    ease_ = ease;
    return *this;
}

TweenDescriptor& TweenDescriptor::SetLoopPingPong(int loops) {
    // Each loop is two passes: 3 loops give 6, and the even count makes the tween end at `from_`.
    // A count of 0 gives the single forward pass.
    legs_ = loops >= 1 ? 2 * loops : 1;
    return *this;
}

TweenDescriptor& TweenDescriptor::SetDelay(float seconds) {
    delay_ = NonNegative(seconds);
    return *this;
}

TweenDescriptor& TweenDescriptor::SetOnUpdate(UpdateCallback callback) {
    on_update_ = std::move(callback);
    return *this;
}

TweenDescriptor& TweenDescriptor::SetOnComplete(CompleteCallback callback) {
    on_complete_ = std::move(callback);
    return *this;
}

TweenDescriptor& TweenDescriptor::SetOnUpdateColor(ColorCallback callback) {
    on_color_ = std::move(callback);
    return *this;
}

void TweenDescriptor::Update(float value) {
    if (on_update_) {
        Guarded([&] { on_update_.Invoke(value); });
    }
    if (on_color_) {
        // `value` is the share moved: red from 0.2 to 0.6 at share 0.5 gives 0.4.
        const engine::Color color{color_from_.r + (color_to_.r - color_from_.r) * value,
                                  color_from_.g + (color_to_.g - color_from_.g) * value,
                                  color_from_.b + (color_to_.b - color_from_.b) * value,
                                  color_from_.a + (color_to_.a - color_from_.a) * value};
        Guarded([&] { on_color_.Invoke(color); });
    }
}

void TweenDescriptor::Complete() {
    if (on_complete_) {
        Guarded([&] { on_complete_.Invoke(); });
    }
}

bool TweenDescriptor::TargetGone() const {
    auto target = alive_.lock();
    return !target || target->IsDestroyed();
}

TweenDescriptor::Step TweenDescriptor::Advance(float dt, float& value) {
    if (delay_ > 0.0f) {
        // With 0.01 s of delay left and a step of 0.03 s, the delay becomes -0.02 and 0.02 s goes
        // into the movement.
        delay_ -= dt;
        if (delay_ > 0.0f) {
            return Step::Waiting;
        }
        dt = -delay_;  // the part of the frame after the delay ran out moves the value
        delay_ = 0.0f;
    }
    passed_ += dt;
    // Time beyond a pass carries into the next: with a duration of 1 s and two passes, 1.2 s
    // leaves 0.2 s on the way back. The check on `legs_` also ends the loop when the duration is
    // 0.
    while (passed_ >= duration_ && legs_ > 1) {
        passed_ -= duration_;
        forward_ = !forward_;
        --legs_;
    }
    if (passed_ >= duration_) {
        value = forward_ ? to_ : from_;
        return Step::Finished;
    }
    float share = passed_ / duration_;
    // Mirrored before easing, so the way back retraces the same curve: 0.2 into it gives share
    // 0.8, which OutQuad turns into 0.96.
    if (!forward_) {
        share = 1.0f - share;
    }
    value = from_ + (to_ - from_) * Apply(ease_, share);
    return Step::Moving;
}

}  // namespace middleware::tween
