// The device's default short vibration. This build has no vibration motor: each request is
// counted so that callers and tests can see it was made.
#pragma once

#include <atomic>

namespace engine {

class Handheld {
public:
    static void Vibrate() { Count().fetch_add(1, std::memory_order_relaxed); }
    static int vibrationCount() { return Count().load(std::memory_order_relaxed); }
    static void ResetVibrationCount() { Count().store(0, std::memory_order_relaxed); }

private:
    static std::atomic<int>& Count() {
        static std::atomic<int> count{0};
        return count;
    }
};

}  // namespace engine
