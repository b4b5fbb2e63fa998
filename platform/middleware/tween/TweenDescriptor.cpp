#include "platform/middleware/tween/TweenDescriptor.h"

#include <cmath>

namespace middleware::tween {

namespace {
float NonNegative(float seconds) {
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

bool TweenDescriptor::TargetGone() const {
    auto target = alive_.lock();
    return !target || target->IsDestroyed();
}

TweenDescriptor::Step TweenDescriptor::Advance(float dt, float& value) {
    if (delay_ > 0.0f) {
        delay_ -= dt;
        if (delay_ > 0.0f) {
            return Step::Waiting;
        }
        dt = -delay_;  // the part of the frame after the delay ran out moves the value
        delay_ = 0.0f;
    }
    passed_ += dt;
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
    if (!forward_) {
        share = 1.0f - share;
    }
    value = from_ + (to_ - from_) * Apply(ease_, share);
    return Step::Moving;
}

}  // namespace middleware::tween
