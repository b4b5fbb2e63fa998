// Helpers of the runtime tests: evaluate a script expression in a protected call and look at
// its result as text.
#pragma once

#include <lua.hpp>

#include <string>

namespace engine::lua_test {

struct Outcome {
    bool ok = false;
    std::string text;  // tostring of the first result, or the error message
};

// Runs "return <expression>" and leaves the stack as it was.
inline Outcome Evaluate(lua_State* L, const std::string& expression) {
    const int top = lua_gettop(L);
    Outcome outcome;
    const std::string chunk = "return tostring((" + expression + "))";
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "=test") != 0) {
        outcome.text = lua_tostring(L, -1);
        lua_settop(L, top);
        return outcome;
    }
    outcome.ok = lua_pcall(L, 0, 1, 0) == 0;
    size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    outcome.text = text ? std::string(text, size) : std::string("(not a string)");
    lua_settop(L, top);
    return outcome;
}

inline std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

}  // namespace engine::lua_test
