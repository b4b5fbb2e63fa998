// A script state with the callback factory and the shell utilities' bindings registered, and the
// engine's object chain (object, scene object, component, transform) as bare class tables so
// that engine-object parameters accept scene objects and components.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/lua/LuaStack.h"
#include "platform/lua/LuaState.h"

class UtilBindingTest : public ::testing::Test {
protected:
    UtilBindingTest();
    ~UtilBindingTest() override;

    lua_State* L() const { return state.L(); }
    void Run(const std::string& chunk) { state.DoString(chunk); }
    // The message of the script error the chunk raises; a failure when it raises none.
    std::string ErrorOf(const std::string& chunk);
    template <class T>
    void SetGlobal(const char* name, const T& value) {
        engine::LuaStack<T>::Push(L(), value);
        lua_setglobal(L(), name);
    }
    template <class T>
    T Global(const char* name) {
        lua_getglobal(L(), name);
        T value = engine::LuaStack<T>::Check(L(), -1);
        lua_pop(L(), 1);
        return value;
    }

    engine::LuaState state;
};
