// `require`, `dofile` and `loadfile` over the script-file reader, the state's file runs and
// start, and the trailer-chunk loader.
#include "platform/lua/LuaScriptReader.h"

#include <optional>
#include <string>

#include "platform/lua/LuaBoundary.h"
#include "platform/lua/LuaChunkFraming.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaFileUtils.h"
#include "platform/lua/LuaLog.h"
#include "platform/lua/LuaState.h"
#include "platform/lua/ScriptLibClear.h"

namespace engine::lua_detail {
namespace {

// A non-null pointer to pass with size 0, as an empty buffer's data() may be null.
const char kEmpty[] = "";

std::string TextArgument(lua_State* L, int idx) {
    size_t size = 0;
    const char* text = luaL_checklstring(L, idx, &size);
    return std::string(text, size);
}

// require's searcher: (module name) -> the loaded chunk, or a text for require's message.
int SearcherBody(lua_State* L) {
    std::string name = TextArgument(L, 1);
    // Module names use dots and the reader wants paths: "ui.main" is looked up as "ui/main".
    for (char& c : name) {
        if (c == '.') {
            c = '/';
        }
    }
    const int status = LoadScriptFile(L, name);
    if (status == 0) {
        return 1;
    }
    // A returned text lets require go on and add it to its final message; other load errors throw,
    // which ends the search.
    if (status == LUA_ERRFILE) {
        lua_pop(L, 1);
        lua_pushfstring(L, "\n\tno file '%s' in the script reader", name.c_str());
        return 1;
    }
    std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
    lua_pop(L, 1);
    // The argument is read again because the dots in `name` have been replaced.
    throw LuaException("error loading module '" + TextArgument(L, 1) + "':\n\t" + message);
}

int LoadFileBody(lua_State* L) {
    const std::string name = TextArgument(L, 1);
    // Extra arguments are dropped, leaving the name in slot 1 and the chunk or message in slot 2.
    // The result -1 tells the entries below that slot 2 holds a message.
    lua_settop(L, 1);
    return LoadScriptFile(L, name) == 0 ? 1 : -1;
}

// dofile(name): runs the file and returns its results.
int DoFileEntry(lua_State* L) {
    if (LuaGuard<&LoadFileBody>(L) < 0) {
        return lua_error(L);
    }
    lua_call(L, 0, LUA_MULTRET);
    // The name still sits in slot 1: a chunk returning three values leaves the top at 4, so 3 are
    // returned.
    return lua_gettop(L) - 1;
}

// loadfile(name): the chunk, or nil and the message.
int LoadFileEntry(lua_State* L) {
    if (LuaGuard<&LoadFileBody>(L) < 0) {
        lua_pushnil(L);
        // Puts nil below the message, giving the order nil, message.
        lua_insert(L, -2);
        return 2;
    }
    return 1;
}

}  // namespace

// Leaves the chunk or an error message on the stack. LUA_ERRFILE is what lets the searcher tell an
// unreadable file from one that fails to load.
int LoadScriptFile(lua_State* L, const std::string& name) {
    std::optional<LuaFileUtils::Bytes> bytes = LuaFileUtils::Instance().ReadFile(name);
    if (!bytes) {
        lua_pushfstring(L, "cannot open %s", name.c_str());
        return LUA_ERRFILE;
    }
    // Lua takes a chunk name starting with "@" as a file name when it builds messages and
    // tracebacks.
    const std::string chunkName = "@" + name;
    const char* data = bytes->empty() ? kEmpty : reinterpret_cast<const char*>(bytes->data());
    return LoadChunk(L, data, bytes->size(), chunkName.c_str());
}

void InstallScriptReader(lua_State* L) {
    lua_pushcfunction(L, DoFileEntry);
    lua_setglobal(L, "dofile");
    lua_pushcfunction(L, LoadFileEntry);
    lua_setglobal(L, "loadfile");

    lua_getglobal(L, "package");
    lua_getfield(L, -1, "loaders");
    lua_rawgeti(L, -1, 1);  // the preload searcher
    // The new table holds just the preload searcher and the script reader, in that order, so a
    // preloaded class wins over a script file of the same name and Lua's own file searchers are no
    // longer consulted. The package library must be open before this runs.
    lua_createtable(L, 2, 0);
    lua_insert(L, -2);
    lua_rawseti(L, -2, 1);
    lua_pushcfunction(L, LuaGuard<&SearcherBody>);
    lua_rawseti(L, -2, 2);
    lua_setfield(L, -3, "loaders");
    lua_pop(L, 2);
}

}  // namespace engine::lua_detail

namespace engine {

void LuaState::DoFile(const std::string& fileName) {
    lua_State* L = L_;
    if (L == nullptr) {
        throw LuaException("the script state is disposed");
    }
    const int top = lua_gettop(L);
    // The handler lands at top + 1, the position lua_pcall is given below.
    PushTraceback(L);
    if (lua_detail::LoadScriptFile(L, fileName) != 0) {
        // Copied before lua_settop removes the message from the stack. No traceback is attached
        // here, as the chunk has not run yet.
        std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_settop(L, top);
        throw LuaException(message);
    }
    if (lua_pcall(L, 0, 0, top + 1) != 0) {
        std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_settop(L, top);
        throw LuaException(message, lastTraceback());
    }
    lua_settop(L, top);
}

void LuaState::Start() {
    LuaLog::Info("LuaState start");
    DoFile(kStartScript);
}

}  // namespace engine

extern "C" int scriptlib_clear(lua_State* L, const char* buffer, size_t size) {
    // A null buffer is accepted only with size 0 and is then loaded as an empty chunk. Otherwise a
    // message is pushed and an error status returned, as a Lua load function does.
    if (buffer == nullptr && size != 0) {
        lua_pushliteral(L, "the trailer chunk has no bytes");
        return LUA_ERRSYNTAX;
    }
    return engine::lua_detail::LoadChunk(
        L, buffer != nullptr ? buffer : engine::lua_detail::kEmpty, size, "=trailer");
}
