/*
 * Indexes each armed entry twice: by expiry in allTimers, where the due entries form the front of
 * the map, and by core id in id2Timer, which serves lookup and deletion. SetTimer adds to both and
 * DeleteTimer removes from both, while SetWaitTime rebuilds only the time index, as the ids keep
 * pointing to the same entries. Schedule copies the due entries out, then fires and deletes them
 * one by one.
 */
#include "host/shell/timers/TimerCore.h"

#include <algorithm>
#include <string>
#include <utility>

#include "host/shell/timers/TimerArithmetic.h"
#include "host/shell/timers/TimerTexts.h"
#include "platform/core/Errors.h"

TimerCore::TimerCore(TimerClock clock) : callback(std::move(clock)) {}

int32_t TimerCore::GetTimerId() {
    maxIndex = timer_arithmetic::NextId(maxIndex);
    return maxIndex;
}

int32_t TimerCore::SetTimer(std::string_view timerName, int64_t execTime,
                            TimerStateCallback onTimer, std::any state) {
    if (execTime <= 0) {
        throw engine::ArgumentError(timer_texts::kExecTimeCheck);
    }
    if (onTimer.empty()) {
        throw engine::ArgumentError(timer_texts::kOnTimerCheck);
    }
    auto entry = std::make_shared<TimerInfoEx>();
    entry->timerName =
        timerName.empty() ? std::string(timer_texts::kUnnamedCoreTimer) : std::string(timerName);
    entry->execTime = execTime;
    entry->onTimer = std::move(onTimer);
    entry->state = std::move(state);
    entry->timerId = GetTimerId();
    entry->enable = true;
    allTimers[execTime].push_back(entry);
    id2Timer[entry->timerId] = entry;
    return entry->timerId;
}

void TimerCore::Schedule() {
    if (allTimers.empty()) {
        return;
    }
    // Read once per pass, so time spent in callbacks makes no further entries due in this pass.
    const int64_t now = callback.Invoke();
    // Collected before the first call, so callbacks may arm and delete freely; only the due
    // keys are visited.
    std::vector<Entry> firing;
    // The keys ascend, so the loop can stop at the first later one; an expiry equal to now is due.
    for (auto it = allTimers.begin(); it != allTimers.end() && it->first <= now; ++it) {
        firing.insert(firing.end(), it->second.begin(), it->second.end());
    }
    for (const Entry& entry : firing) {
        if (entry->enable && !entry->onTimer.empty()) {
            entry->onTimer.Invoke(entry->state);
        }
        // Deleted after its call, so the id can still be found while its callback runs. If the
        // callback has already deleted it, this does nothing.
        DeleteTimer(entry->timerId);
    }
}

void TimerCore::DeleteTimer(int32_t coreId) {
    auto found = id2Timer.find(coreId);
    if (found == id2Timer.end()) {
        return;
    }
    Entry entry = std::move(found->second);
    id2Timer.erase(found);
    if (auto list = allTimers.find(entry->execTime); list != allTimers.end()) {
        // A single entry is taken to be the one sought and goes with its key. This relies on
        // execTime matching the key, and it keeps empty lists out of the map, where NextExpiry
        // would report them.
        if (list->second.size() < 2) {
            allTimers.erase(list);
        } else {
            auto& entries = list->second;
            if (auto at = std::find(entries.begin(), entries.end(), entry); at != entries.end()) {
                entries.erase(at);
            }
        }
    }
    entry->enable = false;
}

void TimerCore::SetWaitTime(int64_t shift) {
    if (allTimers.empty()) {
        return;
    }
    // Map keys cannot be changed in place, so a new map is built. Adding one shift to distinct
    // keys leaves them distinct, even when they wrap, so emplace drops no list.
    std::map<int64_t, std::vector<Entry>> shifted;
    for (auto& [key, entries] : allTimers) {
        const int64_t moved = timer_arithmetic::Add(key, shift);
        for (const Entry& entry : entries) {
            // Must follow the key, or DeleteTimer would search under the old time.
            entry->execTime = moved;
        }
        shifted.emplace(moved, std::move(entries));
    }
    allTimers = std::move(shifted);
}

const TimerInfoEx* TimerCore::Find(int32_t coreId) const {
    auto found = id2Timer.find(coreId);
    return found == id2Timer.end() ? nullptr : found->second.get();
}

std::optional<int64_t> TimerCore::NextExpiry() const {
    if (allTimers.empty()) {
        return std::nullopt;
    }
    return allTimers.begin()->first;
}
