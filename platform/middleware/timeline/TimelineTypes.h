// Small shared types of the timeline stand-in: clip capabilities, what a track binds, the
// notification interfaces, and what a clip behaviour is told each frame.
#pragma once

#include <cstdint>

namespace engine {
class Object;
class PlayableDirector;
}  // namespace engine

namespace middleware::timeline {

// What a clip type allows (flags).
enum class ClipCaps : uint32_t {
    None = 0,
    Looping = 1,
    Extrapolation = 2,
    ClipIn = 4,
    SpeedMultiplier = 8,
    Blending = 16,
};
constexpr ClipCaps operator|(ClipCaps a, ClipCaps b) {
    return static_cast<ClipCaps>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool HasCap(ClipCaps caps, ClipCaps cap) {
    return (static_cast<uint32_t>(caps) & static_cast<uint32_t>(cap)) != 0;
}

// The kind of object a director binds to a track.
enum class BindingKind { None, SceneObject, Camera, Transform };

// A marker that the director delivers to the receivers on its track's bound object.
class Notification {
public:
    virtual ~Notification() = default;
};

// Implemented by components that take the notifications of the tracks bound to their object.
class NotificationReceiver {
public:
    virtual ~NotificationReceiver() = default;
    virtual void OnNotify(engine::PlayableDirector& origin, Notification& notification) = 0;
};

// What a clip's behaviour is told in its start, per-frame and pause steps.
struct FrameInfo {
    engine::PlayableDirector* director = nullptr;
    // The track's bound object (null when the track binds nothing or the binding is missing).
    engine::Object* bound = nullptr;
    // Seconds from the clip's start (plus its clip-in offset).
    double localTime = 0.0;
    // The clip's length in seconds.
    double duration = 0.0;
    // Scaled seconds since the director's last evaluation.
    float deltaTime = 0.0f;
};

}  // namespace middleware::timeline
