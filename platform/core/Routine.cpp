/*
 * Builds the wait descriptions that routines yield and drives a coroutine frame one step at a
 * time. A Routine solely owns its frame: moving hands it over, and destruction or assignment
 * destroys the one held. MoveNext resumes the body, and Current then exposes what its promise
 * stored.
 */
#include "platform/core/Routine.h"

#include <cmath>
#include <utility>

#include "platform/core/EngineInternal.h"
#include "platform/core/Errors.h"

namespace engine {

bool RoutineHandle::running() const {
    return state_ && !state_->finished && !state_->stopped;
}
bool RoutineHandle::finished() const {
    return state_ && state_->finished;
}
bool RoutineHandle::stopped() const {
    return state_ && state_->stopped;
}

// An empty handle becomes a next-frame wait. kind_ is declared before routine_, so validity is
// read before the handle is moved away.
Yield::Yield(RoutineHandle routine)
    : kind_(routine.valid() ? Kind::Routine : Kind::NextFrame), routine_(std::move(routine)) {}

Yield::Yield(Routine&& routine)
    : kind_(Kind::Nested), nested_(std::make_shared<Routine>(std::move(routine))) {}

static float NonNegative(float seconds) {
    // Negative, infinite and NaN durations all become 0.
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

Yield Yield::Seconds(float seconds) {
    Yield yield(Kind::Seconds);
    yield.seconds_ = NonNegative(seconds);
    return yield;
}

Yield Yield::SecondsRealtime(float seconds) {
    Yield yield(Kind::SecondsRealtime);
    yield.seconds_ = NonNegative(seconds);
    return yield;
}

Yield Yield::Until(std::function<bool()> condition) {
    Yield yield(Kind::Until);
    yield.condition_ = std::move(condition);
    return yield;
}

Yield Yield::While(std::function<bool()> condition) {
    Yield yield(Kind::While);
    yield.condition_ = std::move(condition);
    return yield;
}

Routine::Routine(Routine&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), stepping_(other.stepping_) {}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) {
            handle_.destroy();
        }
        handle_ = std::exchange(other.handle_, nullptr);
        stepping_ = other.stepping_;
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) {
        handle_.destroy();
    }
}

bool Routine::MoveNext() {
    // Resuming a coroutine that has reached its end is undefined behaviour, so this check must
    // come before resume.
    if (!handle_ || handle_.done()) {
        return false;
    }
    if (stepping_) {
        throw InvalidOperationError("a routine cannot advance itself");
    }
    stepping_ = true;
    handle_.resume();
    stepping_ = false;
    // Taking the error out of the promise makes it surface once; the coroutine is then at its
    // final suspend point, so the next call returns false.
    if (std::exception_ptr error = std::exchange(handle_.promise().error, nullptr)) {
        std::rethrow_exception(error);
    }
    return !handle_.done();
}

const Yield& Routine::Current() const {
    static const Yield kNone;
    return handle_ ? handle_.promise().current : kNone;
}

}  // namespace engine
