// Named delayed calls of components. A call runs at the first delayed-task pass whose frame
// time has reached its due time, never in the pass during which it was added; the component's
// destruction cancels it, its object's deactivation does not.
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
    std::function<void()> action;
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

void DelayedCalls::Add(Component& owner, std::string name, float seconds,
                       std::function<void()> action) {
    const double delay = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0;
    auto& state = State();
    state.calls.push_back(Call{owner.weak_from_this(), &owner, std::move(name),
                               Time::timeAsDouble() + delay, state.next_serial++,
                               std::move(action)});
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
        Call call = std::move(*it);
        state.calls.erase(it);
        auto owner = call.owner.lock();
        if (!owner || owner->IsDestroyed()) {
            continue;
        }
        if (!call.action) {
            Log::Error("Delayed call '" + call.name + "' has no action");
            continue;
        }
        try {
            call.action();
        } catch (const std::exception& error) {
            Log::Exception(error);
        } catch (...) {
            Log::Exception("delayed call '" + call.name + "' threw an unknown exception");
        }
    }
}

void DelayedCalls::Reset() {
    State().calls.clear();
    State().next_serial = 0;
}

}  // namespace engine
