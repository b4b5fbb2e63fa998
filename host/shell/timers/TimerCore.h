// The lower layer of a timer set: one-shot entries ordered by expiry time, fired by Schedule.
// It reads the set's clock; nothing fires between two Schedule calls. Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/shell/timers/TimerInfoEx.h"
#include "platform/core/Callback.h"

// () -> 64-bit time: the clock of a timer set.
using TimerClock = engine::Callback<int64_t()>;

class TimerCore {
public:
    explicit TimerCore(TimerClock clock);
    TimerCore(const TimerCore&) = delete;
    TimerCore& operator=(const TimerCore&) = delete;

    // Arms an entry and returns its core id. Throws engine::ArgumentError "_execTime > 0" for an
    // expiry of 0 or less and "_onTimer != null" for a missing callback, before any change.
    int32_t SetTimer(std::string_view timerName, int64_t execTime, TimerStateCallback onTimer,
                     std::any state);
    // Fires every entry due at the clock's reading, in order of expiry and then of arming.
    // Entries armed while it runs wait for the next pass. A callback's exception leaves at once;
    // the entry being fired and the collected ones after it stay armed.
    void Schedule();
    // An id that names no armed entry does nothing.
    void DeleteTimer(int32_t coreId);
    // Moves every armed entry later by `shift` clock units.
    void SetWaitTime(int64_t shift);
    // Issues the next core id.
    int32_t GetTimerId();

    // Inspection.
    size_t armedCount() const { return id2Timer.size(); }
    const TimerInfoEx* Find(int32_t coreId) const;
    std::optional<int64_t> NextExpiry() const;

private:
    using Entry = std::shared_ptr<TimerInfoEx>;

    int32_t maxIndex = 0;
    std::unordered_map<int64_t, Entry> id2Timer;
    // Expiry time -> entries in arming order; a key exists only while its list is not empty.
    std::map<int64_t, std::vector<Entry>> allTimers;
    TimerClock callback;
};
