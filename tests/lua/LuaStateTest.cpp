#include <gtest/gtest.h>

#include "platform/lua/LuaState.h"

namespace engine {
namespace {

TEST(LuaStateTest, Smoke) {
    LuaState state;
    state.DoString("assert(Vector3.New(1,2,3).y == 2)");
}

}  // namespace
}  // namespace engine
