/*
 * Puts one system into the engine's frame loop and has it call the attached handlers. Initialize
 * takes the current loop, stops if the system is already in it, and otherwise adds it through
 * InsertCustomUpdate and AddPlayerLoop before handing the edited loop back with SetLoop. From then
 * on the loop runs CustomUpdate, which reads defaultUpdateDelegate, the state shared with whoever
 * attaches handlers.
 */
#include "host/render/TimerMgr.h"

#include <typeinfo>
#include <vector>

#include "platform/core/Errors.h"

namespace KVRS::Rendering {

void TimerMgr::Initialize() {
    engine::LoopSystem loop = engine::FrameLoop::GetCurrentLoop();
    if (CheckRegister(loop)) {
        return;
    }
    InsertCustomUpdate(loop);
    // Reached only once the insertion has succeeded, so a throw from AddPlayerLoop leaves the
    // engine's loop untouched.
    engine::FrameLoop::SetLoop(std::move(loop));
}

// Only the systems directly inside the top-level phases are searched.
bool TimerMgr::CheckRegister(const engine::LoopSystem& loop) {
    for (const auto& phase : loop.subSystems) {
        for (const auto& system : phase.subSystems) {
            if (system.IsType(typeid(TimerMgr))) {
                return true;
            }
        }
    }
    return false;
}

void TimerMgr::InsertCustomUpdate(engine::LoopSystem& loop) {
    engine::LoopSystem system =
        engine::LoopSystem::Of<TimerMgr>("TimerMgr", &TimerMgr::CustomUpdate);
    AddPlayerLoop(std::move(system), loop, "Update", "ScriptRunDelayedTasks", false, false);
}

void TimerMgr::AddPlayerLoop(engine::LoopSystem system, engine::LoopSystem& loop,
                             const std::string& categoryName, const std::string& systemName,
                             bool last, bool before) {
    engine::LoopSystem* category = nullptr;
    for (auto& phase : loop.subSystems) {
        if (phase.typeName == categoryName) {
            category = &phase;
            break;
        }
    }
    if (category == nullptr) {
        throw engine::IndexOutOfRangeError();
    }
    std::vector<engine::LoopSystem> systems = category->subSystems;
    if (last) {
        systems.push_back(std::move(system));
    } else {
        long index = -1;
        for (size_t i = 0; i < systems.size(); ++i) {
            // The first system whose name contains systemName wins, whereas the phase name above
            // must match exactly.
            if (systems[i].typeName.find(systemName) != std::string::npos) {
                index = static_cast<long>(i);
                break;
            }
        }
        // A match at 2 gives 3 for after and 2 for before. Without a match index stays -1, so
        // after gives 0, the front of the phase, and before gives -1 and throws.
        const long at = before ? index : index + 1;
        if (at < 0) {
            throw engine::IndexOutOfRangeError();
        }
        systems.insert(systems.begin() + at, std::move(system));
    }
    category->subSystems = std::move(systems);
}

void TimerMgr::CustomUpdate() {
    // Read at call time: handlers attached or detached during a frame count from the next one.
    const engine::Callback<void()> handlers = defaultUpdateDelegate;
    if (!handlers.empty()) {
        handlers.Invoke();
    }
}

}  // namespace KVRS::Rendering
