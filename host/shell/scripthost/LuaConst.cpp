/*
 * Builds the script folders from the device profile and hands them out by reference. The first
 * accessor call computes all four paths together, and they stay the same for the rest of the run,
 * even if the profile changes later.
 */
#include "host/shell/scripthost/LuaConst.h"

#include "platform/device/DeviceProfile.h"

namespace {

// Fixed on first use, as the settings of a class that is set when first touched.
struct Settings {
    std::string luaDir;
    std::string toluaDir;
    std::string luaResDir;
    std::string zbsDir;
};

const Settings& Get() {
    // C++ initialises a local static once, even when several threads arrive here together.
    static const Settings settings = [] {
        const auto& device = engine::DeviceProfile::current();
        Settings s;
        s.luaDir = device.dataPath + "/../../LuaScripts/";
        s.toluaDir = device.dataPath + "/../../LuaScripts/luaruntime";
        s.luaResDir = device.persistentDataPath + "/" + LuaConst::osDir + "/Lua";
        s.zbsDir = s.luaResDir + "/lualibs/mobdebug";
        return s;
    }();
    return settings;
}

}  // namespace

const std::string& LuaConst::luaDir() {
    return Get().luaDir;
}
const std::string& LuaConst::toluaDir() {
    return Get().toluaDir;
}
const std::string& LuaConst::luaResDir() {
    return Get().luaResDir;
}
const std::string& LuaConst::zbsDir() {
    return Get().zbsDir;
}
