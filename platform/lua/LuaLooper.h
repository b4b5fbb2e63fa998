// The per-frame looper: a component that raises the script events "UpdateBeat" and
// "LateUpdateBeat" once per frame and "FixedUpdateBeat" once per fixed step, and flushes the
// state's delayed-release list at the end of each per-frame step (after "LateUpdateBeat").
//
// The events are the script event objects the start script makes under those global names;
// "UpdateBeat" gets (deltaTime, unscaledDeltaTime), "FixedUpdateBeat" gets (fixedDeltaTime) and
// "LateUpdateBeat" nothing. A failing beat is logged as "{0}\n{1}" (message, traceback) and the
// looper goes on. Shutdown (and the component's destruction) releases the three events and
// forgets the state; the component then stays on its object, inert.
#pragma once

#include <memory>

#include "platform/core/Component.h"

namespace engine {

class LuaState;
class LuaTable;

class LuaLooper : public Component {
public:
    // Binds the looper to a started state; throws LuaException when one of the three events is
    // missing.
    void SetState(LuaState* state);
    void Shutdown();
    // The bound state; nullptr once shut down or when the state has been disposed.
    LuaState* state() const;

    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    template <class... Args>
    void Raise(const std::shared_ptr<LuaTable>& event, Args... args);

    std::shared_ptr<LuaTable> update_;
    std::shared_ptr<LuaTable> lateUpdate_;
    std::shared_ptr<LuaTable> fixedUpdate_;
};

}  // namespace engine
