// A real LuaJIT state with "pb" opened and the build-time fixtures as globals.
#include "tests/luapb/LuaPbFixture.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/lua/pb/NativeModules.h"

namespace engine::pb::test {

// Gives each test its own Lua state with the pb module, the binary fixtures and the script
// directory in place. Run and RunScript only load a chunk; both hand the load status to Call,
// which executes the chunk and turns a load or runtime error into text. Each run leaves the stack
// as it found it.
std::string ReadFixture(const std::string& name) {
    std::string path = std::string(GAMEHOST_BINARY_DIR) + "/tests/luapb/" + name;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("missing fixture " + path);
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void LuaPbFixture::SetUp() {
    state_.reset(luaL_newstate());
    ASSERT_NE(L(), nullptr);
    luaL_openlibs(L());
    luaopen_pb(L());
    lua_settop(L(), 0);
    SetGlobalBytes("SCHEMA", ReadFixture("sample.pb"));
    SetGlobalBytes("SAMPLE", ReadFixture("sample.bin"));
    SetGlobalBytes("LIMITS", ReadFixture("limits.bin"));
    // This replaces package.path, so Lua files are required from the test scripts' directory
    // alone.
    std::string path = std::string(GAMEHOST_SOURCE_DIR) + "/tests/luapb/scripts/?.lua";
    lua_getglobal(L(), "package");
    lua_pushlstring(L(), path.data(), path.size());
    lua_setfield(L(), -2, "path");
    lua_pop(L(), 1);
}

void LuaPbFixture::SetGlobalBytes(const char* name, const std::string& bytes) {
    // The explicit length keeps zero bytes inside the binary data.
    lua_pushlstring(L(), bytes.data(), bytes.size());
    lua_setglobal(L(), name);
}

std::string LuaPbFixture::Run(const std::string& code) {
    return Call(luaL_loadbuffer(L(), code.data(), code.size(), "=test"));
}

std::string LuaPbFixture::RunScript(const std::string& name) {
    std::string path = std::string(GAMEHOST_SOURCE_DIR) + "/tests/luapb/scripts/" + name;
    return Call(luaL_loadfile(L(), path.c_str()));
}

std::string LuaPbFixture::Call(int loadStatus) {
    if (loadStatus == 0) {
        // The traceback function is moved below the loaded chunk, so the stack is handler, chunk.
        // After a failing call the handler is removed and the message is on top.
        lua_getglobal(L(), "debug");
        lua_getfield(L(), -1, "traceback");
        lua_remove(L(), -2);
        lua_insert(L(), -2);
        int handler = lua_gettop(L()) - 1;
        loadStatus = lua_pcall(L(), 0, 0, handler);
        lua_remove(L(), handler);
    }
    std::string message;
    if (loadStatus != 0) {
        const char* text = lua_tostring(L(), -1);
        // An error value such as a table has no text form, and lua_tostring then returns null.
        message = text ? text : "(error without a message)";
        lua_pop(L(), 1);
    }
    return message;
}

}  // namespace engine::pb::test
