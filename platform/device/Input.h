// The simulated phone's input: touches, mouse, keys, axes and the accelerometer. Tests (and the
// simulated device) inject events; components read the engine-style queries during the frame;
// the frame loop calls Input::EndFrame() once at the end of every frame. Main thread only.
//
// Within a frame: a touch that begins reads Began; moving it adds to its delta and reads Moved
// (Began wins in its first frame); ending it reads Ended (or Canceled) and it is gone after
// EndFrame. A touch that begins and ends in one frame reads Began, then Ended in the next frame,
// so no press goes unseen. Mouse and touches are independent (touches do not move the mouse).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"
#include "platform/device/KeyCode.h"

namespace engine {

// The engine's touch phases.
enum class TouchPhase : int32_t { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4 };

struct Touch {
    int32_t fingerId = 0;
    Vector2 position;        // screen pixels, origin bottom-left
    Vector2 rawPosition;     // where the touch began
    Vector2 deltaPosition;   // movement since the last frame
    float deltaTime = 0.0f;  // seconds since the last change; the simulator reports 0
    int32_t tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Queries.
    static int32_t touchCount();
    // Throws IndexOutOfRangeError for an index outside 0..touchCount()-1.
    static Touch GetTouch(int32_t index);
    static const std::vector<Touch>& touches();
    static bool touchSupported() { return true; }
    static bool multiTouchEnabled() { return true; }

    static Vector3 mousePosition();
    // Where the pointer is, as a phone's single pointer reads it: the first touch's position
    // while a touch exists, else the mouse position.
    static Vector2 pointerPosition();
    // Buttons 0 (left), 1 (right), 2 (middle); other numbers read false.
    static bool GetMouseButton(int32_t button);
    static bool GetMouseButtonDown(int32_t button);
    static bool GetMouseButtonUp(int32_t button);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();

    // Axis values by name ("Horizontal", "Vertical", ...); 0 for an axis never set.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name) { return GetAxis(name); }
    // In units of gravity; a phone lying flat reads (0, 0, -1).
    static Vector3 acceleration();

    // Injection. A begin with a finger id already down throws ArgumentError; moving or ending
    // an unknown finger does nothing.
    static void BeginTouch(int32_t fingerId, Vector2 position);
    static void MoveTouch(int32_t fingerId, Vector2 position);
    static void EndTouch(int32_t fingerId);
    static void CancelTouch(int32_t fingerId);
    static void SetMousePosition(Vector3 position);
    static void PressMouseButton(int32_t button);
    static void ReleaseMouseButton(int32_t button);
    static void PressKey(KeyCode key);
    static void ReleaseKey(KeyCode key);
    static void SetAxis(std::string_view name, float value);
    static void SetAcceleration(Vector3 value);

    // End of a frame: drops ended and cancelled touches, makes the rest Stationary with zero
    // delta, applies ends deferred from a touch's first frame, clears the down and up flags.
    static void EndFrame();
    // Puts EndFrame at the end of the frame loop's "PostLateUpdate" phase (once; a second call
    // changes nothing), so input states advance from frame to frame.
    static void InstallInFrameLoop();
    // Back to no input at all (tests).
    static void Reset();
};

}  // namespace engine
