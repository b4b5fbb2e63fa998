/*
 * Advances two small state machines by one step per MoveNext call. True means a fresh Yield is in
 * current_ and another step is wanted; false means the routine has ended.
 */
#include "host/shell/timers/AsyncUtil.h"

#include "platform/core/Errors.h"

bool AsyncUtil::WaitFinishRoutine::MoveNext() {
    // Only steps 0 and 1 test the condition; an ended routine stays ended.
    if (static_cast<uint32_t>(state_) > 1u) {
        return false;
    }
    // Marked ended before the condition runs, so a throw or a true result leaves it ended; only a
    // false result sets the state back to 1.
    state_ = -1;
    if (!isFinish) {
        throw engine::NullReferenceError();
    }
    if (isFinish()) {
        return false;
    }
    current_ = engine::Yield();
    state_ = 1;
    return true;
}

bool AsyncUtil::OnNextFrameRoutine::MoveNext() {
    switch (state_) {
        case 0:
            current_ = engine::Yield();
            state_ = 1;
            return true;
        case 1:
            // Set before the action runs, so an action that throws is not run again.
            state_ = -1;
            if (!func) {
                throw engine::NullReferenceError();
            }
            func();
            return false;
        default:
            return false;
    }
}

std::shared_ptr<AsyncUtil::WaitFinishRoutine> AsyncUtil::WaitFinish(
    std::function<bool()> isFinish) {
    return std::make_shared<WaitFinishRoutine>(std::move(isFinish));
}

std::shared_ptr<AsyncUtil::OnNextFrameRoutine> AsyncUtil::OnNextFrame(std::function<void()> func) {
    return std::make_shared<OnNextFrameRoutine>(std::move(func));
}
