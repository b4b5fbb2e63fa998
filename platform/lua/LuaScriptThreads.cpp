#include "platform/lua/LuaScriptThreads.h"

#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>

#include "platform/core/Component.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Routine.h"
#include "platform/lua/LuaBoundary.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaLog.h"
#include "platform/lua/LuaNumbers.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/LuaTexts.h"

namespace engine {
namespace {

// One suspended script thread: the registry keeps the coroutine alive until it is resumed or
// the wait is dropped.
class ScriptWait {
public:
    ScriptWait(std::shared_ptr<lua_detail::StateCore> core, int threadRef)
        : core_(std::move(core)), threadRef_(threadRef) {}
    ~ScriptWait() { Unref(); }
    ScriptWait(const ScriptWait&) = delete;
    ScriptWait& operator=(const ScriptWait&) = delete;

    void Resume();
    bool resumed() const { return resumed_; }

private:
    void Unref() {
        if (threadRef_ > 0 && core_->L != nullptr) {
            luaL_unref(core_->L, LUA_REGISTRYINDEX, threadRef_);
        }
        threadRef_ = LUA_NOREF;
    }

    std::shared_ptr<lua_detail::StateCore> core_;
    int threadRef_;
    bool resumed_ = false;
};

struct PendingWait {
    RoutineHandle routine;
    std::weak_ptr<ScriptWait> wait;
};

// Stops the routine of a pending wait unless it is the one resuming the thread right now (its
// step is under way; it ends by itself).
void DropPending(Component* host, const PendingWait& pending) {
    const std::shared_ptr<ScriptWait> wait = pending.wait.lock();
    if (host != nullptr && wait && !wait->resumed()) {
        host->StopRoutine(pending.routine);
    }
}

// The upvalue of the registered functions: the host and the pending waits by coroutine.
struct ThreadHost {
    static constexpr uint64_t kTag = 0x4c54485244484f53ULL;
    uint64_t tag = kTag;
    Handle<Component> host;
    std::unordered_map<lua_State*, PendingWait> pending;
};

ThreadHost& HostOf(lua_State* L) {
    auto* box = static_cast<ThreadHost*>(lua_touserdata(L, lua_upvalueindex(1)));
    if (box == nullptr || box->tag != ThreadHost::kTag) {
        throw LuaException("the script-thread functions have lost their host");
    }
    return *box;
}

int HostGc(lua_State* L) {
    auto* box = static_cast<ThreadHost*>(lua_touserdata(L, 1));
    if (box != nullptr && box->tag == ThreadHost::kTag) {
        // The host may own the state being closed (its script host component, destroyed while a
        // script ran, is kept only by this): letting go here would close the state again from
        // inside its own close. It goes after the dispatcher's next actions instead.
        std::shared_ptr<Component> host = box->host.shared();
        box->~ThreadHost();
        box->tag = 0;
        if (host) {
            Dispatcher::ReleaseOnMainThread(std::move(host));
        }
    }
    return 0;
}

void ScriptWait::Resume() {
    lua_State* L = core_->L;
    if (L == nullptr || threadRef_ <= 0) {
        return;
    }
    resumed_ = true;
    lua_rawgeti(L, LUA_REGISTRYINDEX, threadRef_);
    lua_State* co = lua_tothread(L, -1);
    lua_pop(L, 1);
    if (co == nullptr || lua_status(co) != LUA_YIELD) {
        Unref();
        return;
    }
    // The coroutine stays anchored by its reference while it runs.
    lua_settop(co, 0);
    const int status = lua_resume(co, 0);
    if (status != 0 && status != LUA_YIELD) {
        const char* message = lua_tostring(co, -1);
        const std::string text = message ? message : "(error object is not a string)";
        luaL_traceback(L, co, nullptr, 0);
        const std::string traceback = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
        lua_pop(L, 1);
        LuaLog::Error(lua_texts::Format("{0}\n{1}", text, traceback));
    }
    Unref();
}

Routine WaitRoutine(Yield wait, int count, std::shared_ptr<ScriptWait> script) {
    for (int i = 0; i < count; ++i) {
        co_yield wait;
    }
    script->Resume();
}

// The coroutine at `idx` when it holds one, else the running one (refused for the main thread).
lua_State* TargetThread(lua_State* L, int idx, bool* self) {
    if (lua_type(L, idx) == LUA_TTHREAD) {
        lua_State* co = lua_tothread(L, idx);
        *self = co == L;
        lua_pushvalue(L, idx);
        return co;
    }
    if (lua_pushthread(L) == 1) {
        lua_pop(L, 1);
        throw LuaException("a script thread can only wait inside a coroutine");
    }
    *self = true;
    return L;
}

// Starts the routine that resumes the target thread; returns 1 when the caller suspends itself.
int Schedule(lua_State* L, int threadArg, const Yield& wait, int count) {
    ThreadHost& box = HostOf(L);
    Component* host = box.host.get();
    if (host == nullptr) {
        throw LuaException("the script-thread host is gone");
    }
    bool self = false;
    lua_State* co = TargetThread(L, threadArg, &self);  // pushes the thread
    LuaState* state = LuaState::From(L);
    if (state == nullptr) {
        throw LuaException("the script state is not a runtime state");
    }
    auto script = std::make_shared<ScriptWait>(state->core(), luaL_ref(L, LUA_REGISTRYINDEX));
    if (auto it = box.pending.find(co); it != box.pending.end()) {
        DropPending(host, it->second);  // one wait at a time per thread
        box.pending.erase(it);
    }
    std::weak_ptr<ScriptWait> weak = script;
    RoutineHandle routine = host->StartRoutine(WaitRoutine(wait, count, std::move(script)));
    if (routine.running()) {
        box.pending[co] = {routine, weak};
    }
    // Forget finished entries now and then, so the map holds only live waits.
    for (auto it = box.pending.begin(); it != box.pending.end();) {
        it = it->second.routine.running() ? std::next(it) : box.pending.erase(it);
    }
    return self ? 1 : 0;
}

float SecondsArgument(lua_State* L, int idx) {
    if (!lua_isnumber(L, idx)) {
        throw LuaException("coroutine.wait expects a number of seconds");
    }
    const double seconds = lua_tonumber(L, idx);
    return seconds > 0.0 ? static_cast<float>(std::min(seconds, 1.0e30)) : 0.0f;
}

int WaitBody(lua_State* L) {
    return Schedule(L, 2, Yield::Seconds(SecondsArgument(L, 1)), 1);
}

int StepBody(lua_State* L) {
    int frames = 1;
    if (lua_type(L, 1) == LUA_TNUMBER) {
        const double value = lua_tonumber(L, 1);
        frames = value >= 1.0 ? static_cast<int>(std::min(value, 1.0e9)) : 1;
    }
    return Schedule(L, 2, Yield::NextFrame(), frames);
}

int FixedBody(lua_State* L) {
    return Schedule(L, 1, Yield::FixedStep(), 1);
}

int EndOfFrameBody(lua_State* L) {
    return Schedule(L, 1, Yield::EndOfFrame(), 1);
}

int StopBody(lua_State* L) {
    ThreadHost& box = HostOf(L);
    lua_State* co = lua_tothread(L, 1);
    if (co == nullptr) {
        return 0;
    }
    if (auto it = box.pending.find(co); it != box.pending.end()) {
        DropPending(box.host.get(), it->second);
        box.pending.erase(it);
    }
    return 0;
}

template <int (*Body)(lua_State*)>
int Suspending(lua_State* L) {
    if (LuaGuard<Body>(L) != 0) {
        return lua_yield(L, 0);
    }
    return 0;
}

}  // namespace

void LuaScriptThreads::Register(LuaState& state, Component& host) {
    lua_State* L = state.L();
    if (L == nullptr) {
        throw LuaException("the script state is disposed");
    }
    Handle<Component> handle = HandleOf(&host);
    if (!handle) {
        throw LuaException("the script-thread host must be a live component");
    }
    const int top = lua_gettop(L);
    auto* box = static_cast<ThreadHost*>(lua_newuserdata(L, sizeof(ThreadHost)));
    new (box) ThreadHost();
    box->host = std::move(handle);
    lua_createtable(L, 0, 1);
    lua_pushcfunction(L, HostGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    const int boxIndex = lua_gettop(L);

    lua_getglobal(L, "coroutine");
    const struct {
        const char* name;
        lua_CFunction function;
    } entries[] = {
        {"wait", Suspending<&WaitBody>},
        {"step", Suspending<&StepBody>},
        {"waitforfixedupdate", Suspending<&FixedBody>},
        {"waitforendofframe", Suspending<&EndOfFrameBody>},
        {"stop", LuaGuard<&StopBody>},
    };
    for (const auto& entry : entries) {
        lua_pushvalue(L, boxIndex);
        lua_pushcclosure(L, entry.function, 1);
        lua_setfield(L, -2, entry.name);
    }
    lua_pushvalue(L, boxIndex);
    luaL_ref(L, LUA_REGISTRYINDEX);  // the box lives as long as the state
    lua_settop(L, top);
}

}  // namespace engine
