// Two small frame routines with which host code waits across frames: WaitFinish ends in the
// first step whose condition holds (tested at once, then once per frame), OnNextFrame runs an
// action one frame after it was started. Creating one runs nothing; the caller starts it on a
// component of its own, so it lives and stops with that component.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

class AsyncUtil : public engine::Component {
public:
    // Step number: 0 made, 1 waiting, -1 ended.
    class WaitFinishRoutine final : public engine::Enumerator {
    public:
        explicit WaitFinishRoutine(std::function<bool()> condition)
            : isFinish(std::move(condition)) {}
        // Throws NullReferenceError when the condition is missing (and the routine ends).
        bool MoveNext() override;
        const engine::Yield& Current() const override { return current_; }
        void Dispose() override {}
        int32_t state() const { return state_; }

        std::function<bool()> isFinish;

    private:
        int32_t state_ = 0;
        engine::Yield current_;
    };

    class OnNextFrameRoutine final : public engine::Enumerator {
    public:
        explicit OnNextFrameRoutine(std::function<void()> action) : func(std::move(action)) {}
        // Throws NullReferenceError in the second step when the action is missing.
        bool MoveNext() override;
        const engine::Yield& Current() const override { return current_; }
        void Dispose() override {}
        int32_t state() const { return state_; }

        std::function<void()> func;

    private:
        int32_t state_ = 0;
        engine::Yield current_;
    };

    static std::shared_ptr<WaitFinishRoutine> WaitFinish(std::function<bool()> isFinish);
    static std::shared_ptr<OnNextFrameRoutine> OnNextFrame(std::function<void()> func);
};
