// Mouse events on 3D colliders. Once a frame (the frame loop's "SendMouseEvents", at the end of
// EarlyUpdate) the mouse position is cast through the main camera into the 3D raycast; the
// object of the nearest collider hit is the one under the mouse. Components of that object that
// implement IMouseHandler receive enter and exit as it changes; the object under the mouse when
// the left button goes down receives the press, then a drag in every later frame while the
// button is held and the release when it goes up, both wherever the mouse is by then. Main
// thread only.
#pragma once

namespace engine {

// What a component of a collider's object implements to hear the mouse; every call defaults to
// nothing.
struct IMouseHandler {
    virtual ~IMouseHandler() = default;
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
    virtual void OnMouseEnter() {}
    virtual void OnMouseExit() {}
};

class MouseEvents {
public:
    // One frame's step: hover changes, then press, drag and release. A failing handler is
    // logged and the others still run.
    static void Step();
    // Puts Step at the end of the frame loop's EarlyUpdate phase (once).
    static void InstallInFrameLoop();
    // Forgets the pressed and the hovered object (tests).
    static void Reset();
};

}  // namespace engine
