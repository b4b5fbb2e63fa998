// A fresh engine (800 x 600 screen, canvas update, 2D world) with a script state holding the
// toolkit's bindings in the tables the registry gives them, the callback factory ready for
// script functions, and helpers that run chunks and read results as text.
#pragma once

#include <memory>
#include <string>

#include "host/callbacks/CallbackTypes.h"
#include "platform/assets/AssetBundle.h"
#include "platform/core/Callback.h"
#include "platform/lua/LuaBinding.h"
#include "platform/lua/LuaState.h"
#include "platform/physics/Physics2D.h"
#include "tests/ui/UiFixture.h"

namespace toolkit_testing {

// Registers every toolkit binding: the classes of `engine` first, then the tables of their
// nested types, which continue the class tables.
void RegisterToolkit(engine::LuaState& state);

// The neighbouring engine classes the scripts of these tests use as they are: the rect value and
// the event classes that the toolkit's events derive from.
void RegisterEngineNeighbours(engine::LuaState& state);

class ToolkitBindingTest : public engine::testing::UiTest {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::LuaState& state() { return *state_; }
    lua_State* L() { return state_->L(); }

    void Run(const std::string& chunk) { state_->DoString(chunk, "=test"); }
    // tostring of the expression's value.
    std::string Eval(const std::string& expression);
    // The first line of the error the chunk raises ("" when it runs through).
    std::string ErrorOf(const std::string& chunk);

    template <class T>
    void SetGlobal(const char* name, const std::shared_ptr<T>& object) {
        engine::LuaStack<std::shared_ptr<T>>::Push(L(), object);
        lua_setglobal(L(), name);
    }
    template <class T>
    void SetGlobal(const char* name, T* object) {
        engine::LuaStack<T*>::Push(L(), object);
        lua_setglobal(L(), name);
    }

private:
    std::unique_ptr<engine::LuaState> state_;
};

}  // namespace toolkit_testing
