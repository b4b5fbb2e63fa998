// The 2D physics world's settings and stepping. The world advances by one fixed step in each
// pass of the frame loop's fixed-update phase (after the components' FixedUpdate), or, in script
// mode, only when Simulate is called. Main thread only.
//
// One step: bodies moved through their transforms are moved in the world, Box2D steps, frozen
// axes are put back, moved bodies write their pose to their transforms, and then the contact
// notices of the step go out (see CollisionHandler2D.h). No script code runs while Box2D steps.
#pragma once

#include "platform/core/Vector2.h"

namespace engine {

enum class SimulationMode2D : int { FixedUpdate = 0, Script = 1 };

class Physics2D {
public:
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    // (0, -9.81) at start-up. Throws ArgumentError for a non-finite component.
    static Vector2 gravity();
    static void set_gravity(const Vector2& gravity);

    static SimulationMode2D simulationMode();
    static void set_simulationMode(SimulationMode2D mode);

    // Advances the world by `step` seconds, whatever the mode, and sends the step's contact
    // notices before it returns. Throws ArgumentError unless step is positive and finite.
    static void Simulate(float step);

    // Puts the fixed-update stepping into the current frame loop (once; later calls do nothing).
    // Bodies and colliders call it when they wake, so a loop that was set back is fixed again.
    // False when the loop has no fixed-update phase (the world then steps only by Simulate).
    static bool InstallInFrameLoop();

    // Registers the 2D and 3D physics component types by name.
    static void RegisterComponents();

    // Gravity and mode back to their start-up values, pending notices dropped. Tests only;
    // bodies and colliders go with their objects.
    static void Reset();
};

}  // namespace engine
