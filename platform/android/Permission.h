// The engine's runtime permissions on the simulated phone: the query whether the application
// holds a permission, and the request with its three outcomes (granted, denied, denied with
// "don't ask again"). A request waits until the test answers it; the outcome's callback runs on
// the thread that answers, which is how a test chooses the reporting thread. Thread-safe.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace android {

enum class PermissionOutcome { Granted, Denied, DeniedAndDontAskAgain };

struct PermissionCallbacks {
    std::function<void(const std::string&)> PermissionGranted;
    std::function<void(const std::string&)> PermissionDenied;
    std::function<void(const std::string&)> PermissionDeniedAndDontAskAgain;
};

class Permission {
public:
    static bool HasUserAuthorizedPermission(const std::string& permission);
    // Queues the request; nothing runs until it is answered.
    static void RequestUserPermission(const std::string& permission, PermissionCallbacks callbacks);

    // Simulation: what the application holds; the pending requests; answering the oldest on
    // the calling thread (a granted answer also grants the permission). Answer returns false
    // when no request is pending.
    static void SetGranted(const std::string& permission, bool granted);
    static size_t PendingRequests();
    static bool Answer(PermissionOutcome outcome);
    static void Reset();
};

}  // namespace android
