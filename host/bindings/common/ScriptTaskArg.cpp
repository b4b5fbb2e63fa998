/*
 * Turns a script value into an enumerator the host can step. A coroutine is wrapped in a table
 * whose reference ScriptTask holds, and each MoveNext resumes it once; a HostTask instead gives up
 * its routine, bundled with its owner. ScriptTaskAt picks between these, and done_ or an emptied
 * task_ keeps a finished or taken task from running again.
 */
#include "host/bindings/common/ScriptTaskArg.h"

#include "platform/lua/LuaException.h"
#include "platform/lua/LuaState.h"

namespace bindings {

ScriptTask::~ScriptTask() {
    if (holder_) {
        holder_->Dispose();
    }
}

bool ScriptTask::MoveNext() {
    if (done_ || !holder_ || !holder_->present()) {
        done_ = true;
        return false;
    }
    lua_State* L = holder_->state()->L();
    holder_->Push(L);
    lua_rawgeti(L, -1, 1);
    lua_State* co = lua_tothread(L, -1);
    // Popping both values leaves co valid, since the holder's table still refers to the thread.
    lua_pop(L, 2);
    if (co == nullptr) {
        done_ = true;
        return false;
    }
    const int status = lua_resume(co, 0);
    if (status == LUA_YIELD) {
        // Drops the yielded values, so they are not left on the coroutine's stack for the next
        // resume.
        lua_settop(co, 0);
        return true;
    }
    // Set before the throw below, so a later MoveNext returns false instead of resuming a failed
    // coroutine.
    done_ = true;
    if (status == 0) {
        lua_settop(co, 0);
        return false;
    }
    const char* text = lua_tostring(co, -1);
    // Copied before the stack is cleared, because text points into a Lua string; an error value
    // such as a table gives null and the fallback text.
    std::string message = text != nullptr ? text : "script task failed";
    lua_settop(co, 0);
    throw engine::LuaException(message);
}

namespace {

// The host routine with its owner, kept alive as long as the routine may run.
class OwnedTask final : public engine::Enumerator {
public:
    OwnedTask(std::unique_ptr<engine::Enumerator> inner, std::shared_ptr<void> owner)
        : inner_(std::move(inner)), owner_(std::move(owner)) {}
    bool MoveNext() override { return inner_->MoveNext(); }
    const engine::Yield& Current() const override { return inner_->Current(); }
    void Dispose() override { inner_->Dispose(); }

private:
    std::unique_ptr<engine::Enumerator> inner_;
    std::shared_ptr<void> owner_;
};

}  // namespace

HostTask::HostTask(std::unique_ptr<engine::Enumerator> task, std::shared_ptr<void> owner)
    : task_(std::move(task)), owner_(std::move(owner)) {}

std::unique_ptr<engine::Enumerator> HostTask::Take() {
    if (!task_) {
        return nullptr;
    }
    // Moving task_ out leaves it null, which is how a second Take is detected.
    return std::make_unique<OwnedTask>(std::move(task_), std::move(owner_));
}

bool ScriptTaskAt(lua_State* L, int idx, std::unique_ptr<engine::Enumerator>& task) {
    const int type = lua_type(L, idx);
    if (type == LUA_TNIL) {
        task.reset();
        return true;
    }
    if (HostTask* host = engine::lua_detail::CastAt<HostTask>(L, idx)) {
        task = host->Take();
        if (!task) {
            throw engine::LuaException("the resumable task was started before");
        }
        return true;
    }
    if (type != LUA_TTHREAD) {
        return false;
    }
    lua_createtable(L, 1, 0);
    // The new table shifts relative indices, so -1 becomes -2; pseudo-indices from
    // LUA_REGISTRYINDEX down do not move.
    lua_pushvalue(L, idx < 0 && idx > LUA_REGISTRYINDEX ? idx - 1 : idx);
    lua_rawseti(L, -2, 1);
    auto holder = engine::LuaStack<std::shared_ptr<engine::LuaTable>>::Check(L, -1);
    lua_pop(L, 1);
    task = std::make_unique<ScriptTask>(std::move(holder));
    return true;
}

}  // namespace bindings
