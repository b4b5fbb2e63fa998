// Contract: the scheduler keeps one pump action posted to the dispatcher while loads are
// pending. A pump advances the loads that were pending when it started; loads that an advance
// (or a completion listener) schedules wait for the next pump, so nothing completes inside the
// call that starts it. Main thread only.
#include "platform/assets/LoadScheduler.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {
namespace {

struct PendingLoad {
    std::shared_ptr<AsyncOperation> operation;
    LoadScheduler::Step step;
    bool held = false;
};

struct SchedulerState {
    std::vector<PendingLoad> loads;
    bool pumpPosted = false;
    int32_t postedFrame = 0;  // frame in which the pump was posted
    bool holdNew = false;
    uint64_t generation = 0;  // Clear() orphans a pump already posted
};

SchedulerState& State() {
    static SchedulerState state;
    return state;
}

void Pump(uint64_t generation);

void PostPump() {
    auto& state = State();
    // A pump still waiting two frames later was dropped (the dispatcher was cleared): post anew.
    if (state.pumpPosted && Time::frameCount() > state.postedFrame + 1) {
        state.pumpPosted = false;
        ++state.generation;
    }
    if (!state.pumpPosted && !state.loads.empty()) {
        state.postedFrame = Time::frameCount();
        state.pumpPosted = true;
        const uint64_t generation = state.generation;
        Dispatcher::Post([generation] { Pump(generation); });
    }
}

void Pump(uint64_t generation) {
    auto& state = State();
    if (generation != state.generation) {
        return;
    }
    state.pumpPosted = false;
    std::vector<std::shared_ptr<AsyncOperation>> due;
    for (const auto& load : state.loads) {
        if (!load.held) {
            due.push_back(load.operation);
        }
    }
    for (const auto& operation : due) {
        auto it =
            std::find_if(state.loads.begin(), state.loads.end(),
                         [&](const PendingLoad& load) { return load.operation == operation; });
        if (it == state.loads.end() || it->held) {
            continue;  // completed, cleared or held by an earlier advance in this pump
        }
        LoadScheduler::Step step = it->step;  // the advance may schedule more loads
        bool finished = true;
        try {
            finished = step();
        } catch (const std::exception& error) {
            Log::Exception(error);
        }
        if (finished || operation->isDone()) {
            std::erase_if(state.loads,
                          [&](const PendingLoad& load) { return load.operation == operation; });
        }
    }
    PostPump();
}

PendingLoad* Find(const AsyncOperation& operation) {
    for (auto& load : State().loads) {
        if (load.operation.get() == &operation) {
            return &load;
        }
    }
    return nullptr;
}

}  // namespace

void LoadScheduler::Schedule(std::shared_ptr<AsyncOperation> operation, Step step) {
    auto& state = State();
    state.loads.push_back({std::move(operation), std::move(step), state.holdNew});
    PostPump();
}

void LoadScheduler::Hold(const AsyncOperation& operation) {
    if (PendingLoad* load = Find(operation)) {
        load->held = true;
    }
}

void LoadScheduler::Release(const AsyncOperation& operation) {
    if (PendingLoad* load = Find(operation)) {
        load->held = false;
    }
}

void LoadScheduler::SetHoldNewLoads(bool hold) {
    State().holdNew = hold;
}

void LoadScheduler::ReleaseAll() {
    for (auto& load : State().loads) {
        load.held = false;
    }
}

std::size_t LoadScheduler::PendingCount() {
    return State().loads.size();
}

void LoadScheduler::Clear() {
    auto& state = State();
    state.loads.clear();
    state.pumpPosted = false;
    state.holdNew = false;
    ++state.generation;
}

}  // namespace engine
