// The entries of the native modules as the host calls them: directly, with a fresh state.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/lua/pb/NativeModules.h"

namespace engine::pb::test {
namespace {

// Opens the native modules directly through their C entries, without the shared pb fixture. Each
// test gets a new state with the standard libraries, calls the entries by hand, and then checks
// from a script what `require` and the globals deliver. The stack is cleared between the two
// steps, and the state is closed along with the fixture.
class NativeModules : public ::testing::Test {
protected:
    void SetUp() override {
        state_.reset(luaL_newstate());
        ASSERT_NE(L(), nullptr);
        luaL_openlibs(L());
    }
    lua_State* L() const { return state_.get(); }

    std::string Run(const char* code) {
        // Loading and running both leave their error message on top of the stack, so one branch
        // serves both.
        if (luaL_loadstring(L(), code) != 0 || lua_pcall(L(), 0, 0, 0) != 0) {
            // Copied before the pop, because the state may free the string once it is off the
            // stack.
            std::string error = lua_tostring(L(), -1);
            lua_pop(L(), 1);
            return error;
        }
        return "";
    }

private:
    struct Close {
        void operator()(lua_State* L) const { lua_close(L); }
    };
    std::unique_ptr<lua_State, Close> state_;
};

TEST_F(NativeModules, PbOpensOnceAsRequireAndGlobal) {
    ASSERT_EQ(luaopen_pb(L()), 1);
    ASSERT_TRUE(lua_istable(L(), -1));
    ASSERT_EQ(luaopen_pb(L()), 1);
    // Both opens left their table on the stack, so -1 is the second result and -2 the first.
    EXPECT_TRUE(lua_rawequal(L(), -1, -2)) << "a second open gives the same module";
    lua_setglobal(L(), "OPENED");
    lua_settop(L(), 0);
    EXPECT_EQ(Run("assert(require('pb') == OPENED) assert(pb == OPENED) "
                  "assert(type(pb.encode) == 'function' and type(pb.decode) == 'function')"),
              "");
}

TEST_F(NativeModules, BitIsLuaJitsOwn) {
    luaopen_bit(L());
    lua_settop(L(), 0);
    // Results are signed 32-bit numbers, so shifting 1 by 31 gives -2147483648.
    EXPECT_EQ(Run("local bit = require 'bit' "
                  "assert(bit.band(0xff, 0x0f) == 0x0f) assert(bit.bor(1, 6) == 7) "
                  "assert(bit.lshift(1, 31) == -2147483648) assert(bit.tohex(255, 4) == '00ff')"),
              "");
}

TEST_F(NativeModules, CjsonAndSafeVariantFromScripts) {
    // What the script host's JSON opener does: store both tables among the loaded modules.
    lua_getfield(L(), LUA_REGISTRYINDEX, "_LOADED");
    // The opened module lies on top of the loaded-modules table, hence index -2 when it is stored;
    // `require` then finds it without searching for a file.
    ASSERT_EQ(luaopen_cjson(L()), 1);
    lua_setfield(L(), -2, "cjson");
    ASSERT_EQ(luaopen_cjson_safe(L()), 1);
    lua_setfield(L(), -2, "cjson.safe");
    lua_settop(L(), 0);
    // On bad input the plain module raises an error, while the safe one returns nil and a message;
    // they must therefore be separate tables.
    EXPECT_EQ(Run("local cjson = require 'cjson' "
                  "local t = cjson.decode('{\"a\":[1,2,3],\"b\":\"x\"}') "
                  "assert(t.a[3] == 3 and t.b == 'x') "
                  "assert(cjson.encode({1, 2}) == '[1,2]') "
                  "assert(not pcall(cjson.decode, '{bad')) "
                  "local safe = require 'cjson.safe' "
                  "local v, err = safe.decode('{bad') "
                  "assert(v == nil and type(err) == 'string') "
                  "assert(safe ~= cjson)"),
              "");
}

}  // namespace
}  // namespace engine::pb::test
