// Private to the runtime: the script-side entries that read files through LuaFileUtils.
// InstallScriptReader replaces `dofile` and `loadfile` and the file searchers of `require`
// (package.loaders keeps the preload searcher and gets ours; the C-library searchers are
// dropped, so no script name can load native code).
#pragma once

#include <lua.hpp>

#include <string>

namespace engine::lua_detail {

void InstallScriptReader(lua_State* L);

// Reads the named file through the reader and loads it as a chunk named "@" + name. Pushes the
// chunk and returns 0, or pushes the message and returns a non-zero status (LUA_ERRFILE when
// the file cannot be opened).
int LoadScriptFile(lua_State* L, const std::string& name);

}  // namespace engine::lua_detail
