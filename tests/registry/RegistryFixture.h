// A fresh script state with the creator registry initialised and the registry pass run.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/lua/LuaState.h"

class RegistryFixture : public ::testing::Test {
protected:
    RegistryFixture();

    // Runs a chunk; its assertions are script errors, which fail the test with their text.
    void Run(const std::string& chunk) { state.DoString(chunk); }
    // The result of an expression, as text ("nil" for none).
    std::string Eval(const std::string& expression);

    engine::LuaState state;
    std::set<const void*> runtimeTables;  // reachable before the pass
};
