// Named delayed calls of components. A call runs at the first delayed-task pass whose frame
// time has reached its due time, never in the pass during which it was added; the component's
// destruction cancels it, its object's deactivation does not. A repeating call stays in the list
// with its next due time (the previous due time plus its period) and a new serial, so it runs at
// most once per pass whatever its period, and cancelling it from its own action ends it.
#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/Component.h"
#include "platform/core/EngineInternal.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

struct Call {
    std::weak_ptr<Object> owner;
    const Component* owner_raw;
    std::string name;
    double due;
    uint64_t serial;
    // Shared so a repeating call's action outlives its entry while it runs (it may cancel itself).
    std::shared_ptr<const std::function<void()>> action;
    bool repeating = false;
    double period = 0.0;  // repeating only; 0 for a period that is 0, negative or not finite
};

struct CallState {
    std::vector<Call> calls;
    uint64_t next_serial = 0;
};

CallState& State() {
    static CallState state;
    return state;
}

bool Matches(const Call& call, const Component& owner, const std::string* name) {
    return call.owner_raw == &owner && (name == nullptr || call.name == *name);
}

}  // namespace

namespace {

double NonNegative(float seconds) {
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0;
}

}  // namespace

void DelayedCalls::Add(Component& owner, std::string name, float seconds,
                       std::function<void()> action) {
    auto& state = State();
    state.calls.push_back(Call{owner.weak_from_this(), &owner, std::move(name),
                               Time::timeAsDouble() + NonNegative(seconds), state.next_serial++,
                               std::make_shared<const std::function<void()>>(std::move(action))});
}

void DelayedCalls::AddRepeating(Component& owner, std::string name, float delay, float period,
                                std::function<void()> action) {
    auto& state = State();
    Call call{owner.weak_from_this(), &owner, std::move(name),
              Time::timeAsDouble() + NonNegative(delay), state.next_serial++,
              std::make_shared<const std::function<void()>>(std::move(action))};
    call.repeating = true;
    call.period = NonNegative(period);
    state.calls.push_back(std::move(call));
}

void DelayedCalls::Cancel(const Component& owner, const std::string* name) {
    std::erase_if(State().calls, [&](const Call& call) { return Matches(call, owner, name); });
}

bool DelayedCalls::Pending(const Component& owner, const std::string* name) {
    const auto& calls = State().calls;
    return std::any_of(calls.begin(), calls.end(),
                       [&](const Call& call) { return Matches(call, owner, name); });
}

void DelayedCalls::Run() {
    auto& state = State();
    const double now = Time::timeAsDouble() + 1e-6;  // float deltas summed: absorb rounding
    const uint64_t added_before = state.next_serial;
    std::vector<std::pair<double, uint64_t>> due;
    for (const auto& call : state.calls) {
        if (call.serial < added_before && call.due <= now) {
            due.emplace_back(call.due, call.serial);
        }
    }
    std::sort(due.begin(), due.end());
    for (const auto& [time, serial] : due) {
        // Looked up again: an earlier call of this pass may have cancelled it.
        auto it =
            std::find_if(state.calls.begin(), state.calls.end(),
                         [serial = serial](const Call& call) { return call.serial == serial; });
        if (it == state.calls.end()) {
            continue;
        }
        auto owner = it->owner.lock();
        if (!owner || owner->IsDestroyed()) {
            state.calls.erase(it);
            continue;
        }
        const std::string name = it->name;
        const auto action = it->action;
        if (it->repeating) {
            it->due += it->period;
            it->serial = state.next_serial++;  // not again in this pass
        } else {
            state.calls.erase(it);
        }
        if (!action || !*action) {
            Log::Error("Delayed call '" + name + "' has no action");
            continue;
        }
        try {
            (*action)();
        } catch (const std::exception& error) {
            Log::Exception(error);
        } catch (...) {
            Log::Exception("delayed call '" + name + "' threw an unknown exception");
        }
    }
}

void DelayedCalls::Reset() {
    State().calls.clear();
    State().next_serial = 0;
}

}  // namespace engine
