// What binding tests do with a script state: host objects as globals, chunks run under a name
// (a script error throws), an expression's value as text, and the first line of a chunk's error.
#pragma once

#include <string>

#include "platform/lua/LuaException.h"
#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"

namespace engine::lua_test {

class ScriptChunks {
public:
    ScriptChunks(LuaState& state, std::string chunkName)
        : state_(state), chunkName_(std::move(chunkName)) {}

    template <class T>
    void SetGlobal(const char* name, T* object) {
        LuaStack<T*>::Push(state_.L(), object);
        lua_setglobal(state_.L(), name);
    }
    void Run(const std::string& chunk) { state_.DoString(chunk, chunkName_); }
    std::string Eval(const std::string& expression) {
        Run("__result = tostring(" + expression + ")");
        lua_getglobal(state_.L(), "__result");
        std::string text = lua_tostring(state_.L(), -1);
        lua_pop(state_.L(), 1);
        return text;
    }
    // "" when the chunk runs.
    std::string ErrorOf(const std::string& chunk) {
        try {
            Run(chunk);
        } catch (const LuaException& error) {
            const std::string text = error.what();
            return text.substr(0, text.find('\n'));
        }
        return "";
    }

private:
    LuaState& state_;
    std::string chunkName_;
};

}  // namespace engine::lua_test
