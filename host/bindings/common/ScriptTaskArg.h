// A resumable task as the scripts give it: a script coroutine, which becomes an enumerator that
// resumes it once per step (a yield waits for the next frame), or a host task that a bound member
// returned (HostTask), handed over once. nil gives no task; another value is refused with the
// argument error.
#pragma once

#include <lua.hpp>

#include <memory>
#include <string>

#include "platform/core/Routine.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaStack.h"

namespace bindings {

class ScriptTask final : public engine::Enumerator {
public:
    // holder is a table whose element 1 is the coroutine, so the reference keeps it alive.
    explicit ScriptTask(std::shared_ptr<engine::LuaTable> holder) : holder_(std::move(holder)) {}
    ~ScriptTask() override;
    // Resumes the coroutine; false once it has returned or its state is gone. A script error
    // ends the task and is thrown with the script's text.
    bool MoveNext() override;
    const engine::Yield& Current() const override { return current_; }

private:
    std::shared_ptr<engine::LuaTable> holder_;
    engine::Yield current_;
    bool done_ = false;
};

// A host routine handed to the scripts as the runtime's iterator value; the first StartCoroutine
// that takes it runs it. It keeps its owner (the object whose member made it) alive while it
// runs.
class HostTask {
public:
    HostTask(std::unique_ptr<engine::Enumerator> task, std::shared_ptr<void> owner);
    // The task, once; nullptr after it was taken.
    std::unique_ptr<engine::Enumerator> Take();

private:
    std::unique_ptr<engine::Enumerator> task_;
    std::shared_ptr<void> owner_;
};

struct ScriptTaskArg {
    std::unique_ptr<engine::Enumerator> task;
};

// The task at idx: nullptr for nil, a ScriptTask for a coroutine, a host task's routine (throws
// engine::LuaException when it was taken before); false for another value.
bool ScriptTaskAt(lua_State* L, int idx, std::unique_ptr<engine::Enumerator>& task);

}  // namespace bindings

namespace engine {

template <>
struct LuaStack<bindings::ScriptTaskArg> {
    static std::string Name() { return "resumable task"; }
    static bool Test(lua_State* L, int idx) {
        const int type = lua_type(L, idx);
        return type == LUA_TNIL || type == LUA_TTHREAD ||
               lua_detail::CastAt<bindings::HostTask>(L, idx) != nullptr;
    }
    static bindings::ScriptTaskArg Check(lua_State* L, int idx) {
        bindings::ScriptTaskArg arg;
        if (!bindings::ScriptTaskAt(L, idx, arg.task)) {
            lua_detail::ThrowArgumentError(L, idx, Name());
        }
        return arg;
    }
    static bindings::ScriptTaskArg To(lua_State* L, int idx) {
        bindings::ScriptTaskArg arg;
        bindings::ScriptTaskAt(L, idx, arg.task);
        return arg;
    }
};

}  // namespace engine
