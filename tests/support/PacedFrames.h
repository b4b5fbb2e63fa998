// Frames on the virtual clock that never run ahead of real time, for tests that wait for a
// loopback peer's answer: stepped as fast as a loop can go, the virtual clock on a loaded machine
// can pass a request's whole time-out before an answer already on its way is read.
#pragma once

#include <algorithm>
#include <chrono>
#include <functional>

#include "platform/core/FrameLoop.h"
#include "platform/net/testing/PollUntil.h"

namespace engine::testing {

// Frames of at most `maxStep` seconds, each as long as the real time since the last, until
// `done` holds; false once `limit` of real time has passed.
inline bool StepPacedUntil(const std::function<bool()>& done,
                           std::chrono::steady_clock::duration limit = std::chrono::seconds(30),
                           float maxStep = 0.01f) {
    auto last = std::chrono::steady_clock::now();
    return PollUntil(
        done,
        [&last, maxStep] {
            const auto now = std::chrono::steady_clock::now();
            const float real = std::chrono::duration<float>(now - last).count();
            last = now;
            FrameLoop::Step(std::min(real, maxStep));
        },
        limit);
}

}  // namespace engine::testing
