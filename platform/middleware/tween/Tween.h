// The value-tweening library: float and colour tweens on engine objects, advanced once per frame
// on the frame loop's scaled time, cancelled by target or by id. A tween counts as running until it
// ends: during its own completion callback it no longer does. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/middleware/tween/TweenDescriptor.h"

namespace middleware::tween {

class Tween {
public:
    // A tween of a float from `from` to `to` over `duration` seconds on `target`, which must be
    // owned by a shared pointer. It starts moving in the frame after the one that made it.
    static std::shared_ptr<TweenDescriptor> Value(const engine::Object& target, float from,
                                                  float to, float duration);
    // A tween of a colour, component by component, from `from` to `to`; its colour update
    // callback receives the colour (its float update callback the share 0..1 moved).
    static std::shared_ptr<TweenDescriptor> Color(const engine::Object& target,
                                                  const engine::Color& from,
                                                  const engine::Color& to, float duration);

    // Ends every tween on `target`. With callOnComplete their completions run at once; the
    // values stay where the last frame left them (no update to the end value).
    static void Cancel(const engine::Object& target, bool callOnComplete = false);
    static bool IsTweening(const engine::Object& target);
    // By the id a tween was made with (TweenDescriptor::id); ids are never reused.
    static void Cancel(uint64_t id, bool callOnComplete = false);
    static bool IsTweening(uint64_t id);
    static size_t count();

    // One frame: advances every tween made before this frame by dt seconds.
    static void Step(float dt);
    // Adds the per-frame step to the frame loop's update phase, right after the components'
    // updates, unless it is there already. It advances on the scaled frame time.
    static void Install();
    // Drops every tween without callbacks.
    static void Reset();

private:
    static void CancelWhere(const std::function<bool(const TweenDescriptor&)>& match,
                            bool callOnComplete);
};

}  // namespace middleware::tween
