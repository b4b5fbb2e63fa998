// Engine-wide quality settings that the render runtime reads (main thread).
#pragma once

namespace engine {

class QualitySettings {
public:
    // Divides the distance used for level-of-detail choice: above 1 keeps finer levels longer.
    // Default 1. Throws ArgumentError unless finite and above 0.
    static float lodBias();
    static void set_lodBias(float bias);
};

}  // namespace engine
