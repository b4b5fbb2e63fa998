// The animation step of each frame, run by the frame loop's "PreLateUpdate" phase after the
// components' updates and before their late updates. The animators live in the render library
// above the core, so the step is a slot that the animator library fills when its first animator
// is made; until then the step does nothing. Main thread only.
#pragma once

namespace engine {

struct AnimationStep {
    using Runner = void (*)();
    static void SetRunner(Runner runner);
    static void Run();
};

}  // namespace engine
