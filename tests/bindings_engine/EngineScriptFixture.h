// A fresh engine and a script state holding the engine core's class tables (table engine) and
// the engine event classes (engine.Events, with the int listener's constructor), the callback
// factory initialised; expressions are evaluated as the scripts see them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"

class EngineScriptFixture : public ::testing::Test {
protected:
    EngineScriptFixture();
    ~EngineScriptFixture() override;

    struct Outcome {
        bool ok = false;
        std::string text;  // tostring of the result, or the first line of the error
    };
    // Evaluates one expression in a protected call.
    Outcome Evaluate(const std::string& expression);
    // The result of an expression that must not fail, as text.
    std::string Eval(const std::string& expression);
    // Runs a chunk; a script error fails with its text.
    void Run(const std::string& chunk) { state.DoString(chunk); }

    template <class T>
    void SetGlobal(const char* name, const T& value) {
        engine::LuaStack<T>::Push(state.L(), value);
        lua_setglobal(state.L(), name);
    }

    engine::LuaState state;
};

// One expression and what the scripts see: its result as text, or the first line of its error.
struct ScriptRow {
    const char* script;
    const char* expected;
    bool error = false;
};

inline void PrintTo(const ScriptRow& row, std::ostream* out) {
    *out << row.script;
}
