// Static settings of the binding runtime as the host sets them: development folders (not read by
// this program) and the persistent script search path added when the state is made.
#pragma once

#include <string>

class LuaConst {
public:
    static const std::string& luaDir();     // data path + "/../../LuaScripts/"
    static const std::string& toluaDir();   // luaDir's folder + the runtime's framework folder
    static const std::string& luaResDir();  // "{persistent}/{osDir}/Lua"
    static const std::string& zbsDir();     // luaResDir + the debugger folder
    static inline const std::string osDir = "Android";
    static constexpr bool openLuaSocket = false;
    static constexpr bool openLuaDebugger = false;
};
