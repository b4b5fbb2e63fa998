// The bounded wait of the loopback tests: looks at a condition until it holds or the limit has
// passed, yielding between looks, so a peer that never answers fails the test instead of hanging.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace engine::testing {

// False once `limit` has passed; `step` (a socket poll, a dispatcher run) runs between looks.
template <class Done>
bool PollUntil(Done done, const std::function<void()>& step = {},
               std::chrono::steady_clock::duration limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (step) {
            step();
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

}  // namespace engine::testing
