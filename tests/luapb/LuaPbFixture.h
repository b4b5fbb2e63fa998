// A real LuaJIT state with "pb" opened and the schema and messages protoc made at build time set as
// the globals SCHEMA, SAMPLE and LIMITS; runs chunks and the test scripts beside this file.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

namespace engine::pb::test {

std::string ReadFixture(const std::string& name);

class LuaPbFixture : public ::testing::Test {
protected:
    void SetUp() override;

    lua_State* L() const { return state_.get(); }
    void SetGlobalBytes(const char* name, const std::string& bytes);
    // Runs a chunk, or a script of tests/luapb/scripts; "" when it ran, else the error message.
    std::string Run(const std::string& code);
    std::string RunScript(const std::string& name);

private:
    std::string Call(int loadStatus);

    struct Close {
        void operator()(lua_State* L) const { lua_close(L); }
    };
    std::unique_ptr<lua_State, Close> state_;
};

}  // namespace engine::pb::test
