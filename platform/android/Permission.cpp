/*
 * Keeps the permissions held and the requests still waiting in one process-wide state, which each
 * method reaches under the same mutex. Requests queue in arrival order; an answer takes the oldest
 * one off, stores a grant if that is the outcome, and runs the matching callback once the mutex is
 * released.
 */
#include "platform/android/Permission.h"

#include <deque>
#include <mutex>
#include <set>
#include <utility>

namespace android {
namespace {

struct Request {
    std::string permission;
    PermissionCallbacks callbacks;
};
struct State {
    std::mutex mutex;
    std::set<std::string> granted;
    std::deque<Request> pending;
};
State& TheState() {
    static State state;
    return state;
}

}  // namespace

bool Permission::HasUserAuthorizedPermission(const std::string& permission) {
    std::lock_guard lock(TheState().mutex);
    return TheState().granted.count(permission) != 0;
}

void Permission::RequestUserPermission(const std::string& permission,
                                       PermissionCallbacks callbacks) {
    std::lock_guard lock(TheState().mutex);
    TheState().pending.push_back({permission, std::move(callbacks)});
}

void Permission::SetGranted(const std::string& permission, bool granted) {
    std::lock_guard lock(TheState().mutex);
    if (granted) {
        TheState().granted.insert(permission);
    } else {
        TheState().granted.erase(permission);
    }
}

size_t Permission::PendingRequests() {
    std::lock_guard lock(TheState().mutex);
    return TheState().pending.size();
}

bool Permission::Answer(PermissionOutcome outcome) {
    Request request;
    {
        std::lock_guard lock(TheState().mutex);
        if (TheState().pending.empty()) {
            return false;
        }
        request = std::move(TheState().pending.front());
        TheState().pending.pop_front();
        if (outcome == PermissionOutcome::Granted) {
            // Stored before the callback runs, so a callback that queries the permission already
            // sees it held. A denial removes nothing granted earlier.
            TheState().granted.insert(request.permission);
        }
    }
    const auto& callback =
        outcome == PermissionOutcome::Granted  ? request.callbacks.PermissionGranted
        : outcome == PermissionOutcome::Denied ? request.callbacks.PermissionDenied
                                               : request.callbacks.PermissionDeniedAndDontAskAgain;
    // The mutex is free here, so the callback may query or request again. An empty callback is
    // skipped, yet the request counts as answered.
    if (callback) {
        callback(request.permission);
    }
    return true;
}

void Permission::Reset() {
    // Declared before the lock, so the dropped callbacks are destroyed after the mutex is released
    // and their captures' destructors may call Permission.
    std::deque<Request> gone;
    std::lock_guard lock(TheState().mutex);
    TheState().granted.clear();
    gone.swap(TheState().pending);
}

}  // namespace android
