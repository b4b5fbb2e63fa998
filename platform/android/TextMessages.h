// Text messages that the Android side sends to a method of a scene object named by the sender.
// The sender may be on any thread; delivery happens on the main thread through the dispatcher,
// where the object is looked up by name and every component of it that takes text messages is
// offered the method.
#pragma once

#include <string>
#include <string_view>

namespace android {

// Implemented by components that take text messages. Returns true when the component has a
// method of that name (and ran it).
class TextMessageReceiver {
public:
    virtual ~TextMessageReceiver() = default;
    virtual bool ReceiveTextMessage(std::string_view method, const std::string& text) = 0;
};

class TextMessages {
public:
    // Thread-safe: posts the delivery to the main-thread dispatcher.
    static void Send(std::string objectName, std::string method, std::string text);
    // Main thread: delivers at once. Returns false (with a warning in the engine log) when no
    // active object of that name exists or none of its components has the method.
    static bool Deliver(std::string_view objectName, std::string_view method,
                        const std::string& text);
};

}  // namespace android
