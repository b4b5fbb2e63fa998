// Application-wide notifications that the platform (or a test) raises and every live component
// receives: pause and resume, focus gained and lost, quit.
#pragma once

namespace engine {

struct ApplicationEvents {
    // OnApplicationPause(paused) on every awake component whose object is active.
    static void SendPause(bool paused);
    static void SendFocus(bool focused);
    static void SendQuit();
};

}  // namespace engine
