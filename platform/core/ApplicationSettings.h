// Process-wide application settings that the engine reads: the frame rate the real-time loop
// aims for and the priority of background (asynchronous) loading. Main thread only.
#pragma once

#include <cstdint>

namespace engine {

// The engine's thread priorities for background loading.
enum class ThreadPriority : int32_t { Low = 0, BelowNormal = 1, Normal = 2, High = 4 };

class ApplicationSettings {
public:
    // Frames per second; 0 or less means the platform default. Default -1.
    static int32_t targetFrameRate();
    static void set_targetFrameRate(int32_t fps);
    // Default BelowNormal.
    static ThreadPriority backgroundLoadingPriority();
    static void set_backgroundLoadingPriority(ThreadPriority priority);
    // Back to the defaults (tests).
    static void Reset();
};

}  // namespace engine
