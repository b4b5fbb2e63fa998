/*
 * Passes the frame steps on to three script event tables. SetState takes all three events or none
 * and holds a counted reference on each until Shutdown gives it back. The steps go through Raise,
 * which does nothing without a live event, so they may run before binding or after shutdown. No
 * separate state pointer is kept; the bound state is asked of the update event.
 */
#include "platform/lua/LuaLooper.h"

#include <string>

#include "platform/core/Time.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaLog.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTexts.h"

namespace engine {
namespace {

const char* const kUpdateBeat = "UpdateBeat";
const char* const kLateUpdateBeat = "LateUpdateBeat";
const char* const kFixedUpdateBeat = "FixedUpdateBeat";

std::shared_ptr<LuaTable> TakeEvent(LuaState& state, const char* name) {
    std::shared_ptr<LuaTable> event = state.GetTable(name);
    if (!event) {
        throw LuaException(std::string("the script event ") + name + " does not exist");
    }
    event->AddRef();  // our own holder count, given back by Shutdown
    return event;
}

// Clearing the pointer makes a second call harmless, so Shutdown can run repeatedly.
void Release(std::shared_ptr<LuaTable>& event) {
    if (event) {
        event->Dispose();
        event.reset();
    }
}

}  // namespace

void LuaLooper::SetState(LuaState* state) {
    // The old events go first, so a SetState that throws leaves the looper unbound, not tied to
    // the earlier state.
    Shutdown();
    if (state == nullptr || state->disposed()) {
        return;
    }
    // Gathered in locals and moved to the members only once all three exist.
    std::shared_ptr<LuaTable> update = TakeEvent(*state, kUpdateBeat);
    std::shared_ptr<LuaTable> lateUpdate;
    std::shared_ptr<LuaTable> fixedUpdate;
    try {
        lateUpdate = TakeEvent(*state, kLateUpdateBeat);
        fixedUpdate = TakeEvent(*state, kFixedUpdateBeat);
    } catch (...) {
        // The events taken so far are given back; one not reached is null and skipped. The fixed
        // event is taken last, so it never needs releasing here.
        Release(update);
        Release(lateUpdate);
        throw;
    }
    update_ = std::move(update);
    lateUpdate_ = std::move(lateUpdate);
    fixedUpdate_ = std::move(fixedUpdate);
}

void LuaLooper::Shutdown() {
    Release(update_);
    Release(lateUpdate_);
    Release(fixedUpdate_);
}

LuaState* LuaLooper::state() const {
    return update_ ? update_->state() : nullptr;
}

// Calls the event object (its __call runs the listeners) in a protected call.
template <class... Args>
void LuaLooper::Raise(const std::shared_ptr<LuaTable>& event, Args... args) {
    LuaState* state = event ? event->state() : nullptr;
    if (state == nullptr || !event->present()) {
        return;
    }
    lua_State* L = state->L();
    const int top = lua_gettop(L);
    state->PushTraceback(L);
    event->Push(L);
    (lua_pushnumber(L, static_cast<lua_Number>(args)), ...);
    // The traceback handler sits at top + 1, below the event and its arguments. With top = 3 the
    // handler is at 4, the event at 5 and the arguments from 6.
    if (lua_pcall(L, sizeof...(Args), 0, top + 1) != 0) {
        const char* message = lua_tostring(L, -1);
        // Copied before the stack is reset, since the collector may free the Lua string once it is
        // popped. An error value that is neither string nor number has no text and shows as "?".
        const std::string text = message ? message : "?";
        lua_settop(L, top);
        LuaLog::Error(lua_texts::Format("{0}\n{1}", text, state->lastTraceback()));
        return;
    }
    lua_settop(L, top);
}

void LuaLooper::Update() {
    Raise(update_, Time::deltaTime(), Time::unscaledDeltaTime());
}

void LuaLooper::LateUpdate() {
    Raise(lateUpdate_);
    // Reached even after a failed beat, because Raise logs the script error and returns. The state
    // is asked for again here, as the beat may have disposed it.
    if (LuaState* state = this->state()) {
        state->FlushDelayedReleases();
    }
}

void LuaLooper::FixedUpdate() {
    Raise(fixedUpdate_, Time::fixedDeltaTime());
}

void LuaLooper::OnDestroy() {
    Shutdown();
}

}  // namespace engine
