// Application-wide notifications that the platform (or a test) raises and every live component
// receives: pause and resume, focus gained and lost, quit; and whether the application is
// playing and quitting, which components read before they touch other objects on destroy.
#pragma once

namespace engine {

struct ApplicationEvents {
    // OnApplicationPause(paused) on every awake component whose object is active.
    static void SendPause(bool paused);
    static void SendFocus(bool focused);
    // Marks the application as quitting, then OnApplicationQuit on every live component.
    static void SendQuit();

    // The engine runs its scenes (there is no editor mode here), so this is true unless a test
    // stands in for the editing state with SetPlaying(false).
    static bool isPlaying();
    static void SetPlaying(bool playing);
    // True from the quit notice on; Runtime::Reset clears it (and sets playing again).
    static bool isQuitting();
    static void ResetQuitting();
};

}  // namespace engine
