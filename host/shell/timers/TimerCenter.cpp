/*
 * Keeps one record per live timer and drives it through one-shot entries of the core. SetTimer
 * stores the record and arms an entry; Schedule lets the core call OnTimer, which runs the
 * callback and then deletes the record or arms the next entry. A record's timerId stays fixed,
 * while dispTimerId changes with each arming. Both layers hold due times on the same clock, so
 * Resume has to shift both.
 */
#include "host/shell/timers/TimerCenter.h"

#include <string>
#include <utility>
#include <vector>

#include "host/shell/timers/FloatTruncation.h"
#include "host/shell/timers/TimerArithmetic.h"
#include "host/shell/timers/TimerTexts.h"
#include "platform/core/Errors.h"

// Members initialise in declaration order, and timeFuc is declared before generator, so the clock
// is copied before it is moved. Swapping the two declarations would copy a moved-from clock.
TimerCenter::TimerCenter(Key, TimerClock clock) : timeFuc(clock), generator(std::move(clock)) {}

std::shared_ptr<TimerCenter> TimerCenter::New(TimerClock clock) {
    return std::make_shared<TimerCenter>(Key{}, std::move(clock));
}

int32_t TimerCenter::BuildTimerId() {
    curTimerIndex = timer_arithmetic::NextId(curTimerIndex);
    return curTimerIndex;
}

int32_t TimerCenter::SetTimer(std::string_view name, float delay, int32_t duration,
                              ActionCallback onTimer) {
    return SetTimer(name, float_truncation::ToInt32(delay), duration, std::move(onTimer));
}

int32_t TimerCenter::SetTimer(std::string_view name, int32_t delay, int32_t duration,
                              ActionCallback onTimer) {
    if (delay < 0) {
        throw engine::ArgumentError(timer_texts::kDelayCheck);
    }
    if (duration < 0) {
        throw engine::ArgumentError(timer_texts::kDurationCheck);
    }
    if (onTimer.empty()) {
        throw engine::ArgumentError(timer_texts::kOnTimerCheck);
    }
    const int64_t now = timeFuc.Invoke();
    const int64_t due = timer_arithmetic::Add(now, delay);
    // The core refuses this too, but only after the record would be in the map and the id
    // spent; checked here, a refused timer leaves the set exactly as it was.
    if (due <= 0) {
        throw engine::ArgumentError(timer_texts::kExecTimeCheck);
    }
    auto timer = std::make_shared<TimerInfo>();
    timer->timerName = name.empty() ? std::string(timer_texts::kUnnamedTimer) : std::string(name);
    timer->timerId = BuildTimerId();
    timer->crtTime = now;
    timer->duration = duration;
    timer->actTime = due;
    timer->onTimer = std::move(onTimer);
    TimerInfoMap[timer->timerId] = timer;
    timer->dispTimerId = Arm(timer);
    return timer->timerId;
}

int32_t TimerCenter::Arm(const std::shared_ptr<TimerInfo>& timer) {
    // The entry's state shares ownership of the record, so OnTimer can still inspect a record that
    // has left the map.
    return generator.SetTimer(timer->timerName, timer->actTime,
                              TimerStateCallback::Bind(this, &TimerCenter::OnTimer),
                              std::any(timer));
}

bool TimerCenter::GetTimer(int32_t timerId) const {
    return TimerInfoMap.contains(timerId);
}

const TimerInfo* TimerCenter::FindTimer(int32_t timerId) const {
    auto found = TimerInfoMap.find(timerId);
    return found == TimerInfoMap.end() ? nullptr : found->second.get();
}

void TimerCenter::DeleteTimer(int32_t timerId) {
    auto found = TimerInfoMap.find(timerId);
    if (found == TimerInfoMap.end()) {
        return;
    }
    // Taken out of the map first, since the record is still needed after the erase.
    std::shared_ptr<TimerInfo> timer = std::move(found->second);
    generator.DeleteTimer(timer->dispTimerId);
    TimerInfoMap.erase(found);
    // A repeating timer deleted by its own callback gets one more (discarded) entry; the
    // record it holds must not keep the caller's callback alive until then.
    timer->onTimer = ActionCallback();
}

void TimerCenter::Schedule() {
    if (pauseTime != 0) {
        return;
    }
    generator.Schedule();
}

void TimerCenter::Pause() {
    pauseTime = timeFuc.Invoke();
}

void TimerCenter::Resume() {
    if (pauseTime == 0) {
        return;
    }
    const int64_t shift = timer_arithmetic::Subtract(timeFuc.Invoke(), pauseTime);
    // Paused at 1,000 and resumed at 1,400, the shift is 400: a timer due at 1,200 moves to 1,600
    // and still has 200 to go.
    for (auto& [id, timer] : TimerInfoMap) {
        timer->actTime = timer_arithmetic::Add(timer->actTime, shift);
    }
    generator.SetWaitTime(shift);
    pauseTime = 0;
}

void TimerCenter::OnTimer(const std::any& state) {
    // The pointer form of any_cast yields null for a state of another type instead of throwing.
    const auto* held = std::any_cast<std::shared_ptr<TimerInfo>>(&state);
    if (held == nullptr || *held == nullptr) {
        return;
    }
    const std::shared_ptr<TimerInfo> timer = *held;
    // Deleted after this entry was armed (a record of the same id issued later is not this one).
    auto found = TimerInfoMap.find(timer->timerId);
    if (found == TimerInfoMap.end() || found->second != timer) {
        return;
    }
    // Counted from the due time, not from the clock, so late passes do not make the timer drift:
    // with a period of 100, a timer due at 1,000 but fired at 1,030 is next due at 1,100.
    timer->actTime = timer_arithmetic::Add(timer->actTime, timer->duration);
    // Copied because the callback may delete its own timer, and DeleteTimer clears the record's
    // onTimer.
    const ActionCallback callback = timer->onTimer;
    callback.Invoke();
    if (timer->duration == 0) {
        // Removes the firing core entry too; the core's own delete after this call then finds
        // nothing.
        DeleteTimer(timer->timerId);
    } else {
        timer->dispTimerId = Arm(timer);
    }
}
