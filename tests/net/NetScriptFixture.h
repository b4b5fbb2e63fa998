// A script state with the protocol classes bound as the registry binds them (the connection and
// its event classes, packets, the packet writer), the callback factory ready, names resolved
// to 127.0.0.1, and small script helpers: hex(bytes) for strings and array objects, and
// capacity(writer), the number of bytes a writer still takes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/lua/LuaState.h"

namespace net_test {

struct Outcome {
    bool ok = false;
    std::string text;  // tostring of the chunk's first result, or the error's first line
};

class NetScriptFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `chunk` (statements; its first result is the outcome) under the chunk name "test".
    Outcome Run(std::string_view chunk);
    // Runs `chunk` and fails the test on a script error.
    void Do(std::string_view chunk);
    // A global script string holding exactly `bytes`.
    void SetGlobalBytes(const char* name, std::string_view bytes);

    lua_State* L() const { return state_->L(); }

    std::unique_ptr<engine::LuaState> state_;
};

}  // namespace net_test
