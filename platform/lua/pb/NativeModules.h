// Entries of the native script modules that the host calls directly with a state:
//   luaopen_pb          "pb": protocol buffers on libprotobuf (ours; docs/pb.md). Stores the module
//                       in package.loaded.pb and the global pb, and leaves it on the stack.
//   luaopen_bit         "bit": LuaJIT's own (declared by lualib.h).
//   luaopen_cjson       "cjson" and "cjson.safe": lua-cjson. Each leaves its module table on the
//   luaopen_cjson_safe  stack and registers nothing; the caller stores them where scripts find
//   them.
#pragma once

#include <lua.hpp>

extern "C" {
int luaopen_pb(lua_State* L);
int luaopen_cjson(lua_State* L);
int luaopen_cjson_safe(lua_State* L);
}
