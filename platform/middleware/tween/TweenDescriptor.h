// One running value tween: its target, range, timing, loop and callbacks. Made by Tween::Value
// and configured through the chained setters before the next frame advances it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/core/Callback.h"
#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "platform/middleware/tween/Ease.h"

namespace middleware::tween {

class TweenDescriptor {
public:
    using UpdateCallback = engine::Callback<void(float value)>;
    using CompleteCallback = engine::Callback<void()>;
    using ColorCallback = engine::Callback<void(engine::Color value)>;

    TweenDescriptor(uint64_t id, const engine::Object& target, float from, float to, float duration,
                    int64_t frame);

    TweenDescriptor& SetEase(Ease ease);
    // Runs forth and back `loops` times (one loop: from -> to -> from, taking twice the
    // duration); loops below 1 leave a single pass.
    TweenDescriptor& SetLoopPingPong(int loops);
    // Seconds before the tween starts moving; no update is raised while it waits.
    TweenDescriptor& SetDelay(float seconds);
    TweenDescriptor& SetOnUpdate(UpdateCallback callback);
    TweenDescriptor& SetOnComplete(CompleteCallback callback);
    // For a colour tween (Tween::Color): receives the colour of each update.
    TweenDescriptor& SetOnUpdateColor(ColorCallback callback);

    uint64_t id() const { return id_; }
    const engine::Object* target() const { return target_; }
    bool running() const { return running_; }
    float from() const { return from_; }
    float to() const { return to_; }
    float duration() const { return duration_; }
    Ease ease() const { return ease_; }

private:
    friend class Tween;

    enum class Step { Waiting, Moving, Finished };
    // Advances by dt seconds and reports the value to show.
    Step Advance(float dt, float& value);
    bool TargetGone() const;
    // Raise the callbacks; a failing one is logged and the other tweens still move.
    void Update(float value);
    void Complete();

    uint64_t id_;
    const engine::Object* target_;               // identity for cancelling by target
    std::weak_ptr<const engine::Object> alive_;  // a destroyed or freed target ends the tween
    float from_;
    float to_;
    float duration_;
    int64_t frame_;  // frame in which the tween was made; that frame does not advance it
    Ease ease_ = Ease::Linear;
    int legs_ = 1;  // passes left, the current one included
    bool forward_ = true;
    float delay_ = 0.0f;
    float passed_ = 0.0f;  // seconds into the current pass
    bool running_ = true;
    UpdateCallback on_update_;
    CompleteCallback on_complete_;
    engine::Color color_from_;  // a colour tween runs 0..1 between these
    engine::Color color_to_;
    ColorCallback on_color_;
};

}  // namespace middleware::tween
