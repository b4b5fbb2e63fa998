// A script state with the callback factory registered and every constructor published under
// its table path ("System.Action_int", "CameraMgr.ListenerCall"), plus helpers to fetch script
// values as host references and callbacks.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "host/callbacks/DelegateFactory.h"
#include "platform/lua/LuaState.h"

class CallbackFixture : public ::testing::Test {
protected:
    CallbackFixture();
    ~CallbackFixture() override;

    lua_State* L() const { return state.L(); }
    void Run(const std::string& chunk) { state.DoString(chunk); }
    // The function (table) held by the global `name`, as the runtime reads it.
    std::shared_ptr<engine::LuaFunction> Function(const char* name);
    std::shared_ptr<engine::LuaTable> Table(const char* name);
    // The callback held by the global `name`, read as T.
    template <class T>
    T Callback(const char* name) {
        lua_getglobal(L(), name);
        T value = engine::LuaStack<T>::Check(L(), -1);
        lua_pop(L(), 1);
        return value;
    }
    template <class T>
    void SetGlobal(const char* name, const T& value) {
        engine::LuaStack<T>::Push(L(), value);
        lua_setglobal(L(), name);
    }
    // True when the registry slot `number` no longer holds a function.
    bool Freed(int number);

    engine::LuaState state;
};
