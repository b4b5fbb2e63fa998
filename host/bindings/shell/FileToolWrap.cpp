/*
 * Publishes two file helpers as a static table; scripts must use the key "GetCurrentDirectiory"
 * exactly as spelled here.
 */
#include "host/bindings/shell/UtilityWraps.h"
#include "host/shell/utilities/FileTool.h"
#include "platform/lua/LuaBinding.h"

void FileToolWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    StaticLib(state, "FileTool")
        .Function<Fn<&FileTool::GetCurrentDirectiory>>("GetCurrentDirectiory")
        .Function<Fn<&FileTool::GetAllFiles>>("GetAllFiles")
        .End();
}
