// A package with a script bundle packed by gamehost-pack, a data folder and a script host on a
// scene object, driven on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/shell/scripthost/LuaScriptMgr.h"
#include "platform/core/SceneObject.h"
#include "platform/lua/LuaLog.h"
#include "tests/scripthost/ScriptHostTestSupport.h"

namespace scripthost_test {

class ScriptHostFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Packs `scripts` (file name -> text) and an optional trailer into the package's bundle.
    void PackScripts(const std::map<std::string, std::string>& scripts,
                     const std::string& trailer = {});
    // Makes the host (Awake) on a fresh object.
    LuaScriptMgr* MakeHost();
    // Load, then Init, each driven until its continuation ran.
    void LoadAndPrepare();
    void StepUntil(const bool& flag);

    std::vector<std::string> Lines(engine::LuaLogLevel level) const;
    std::vector<std::string> engineErrors;
    std::vector<std::pair<engine::LuaLogLevel, std::string>> luaLines;

    TempFolder package;
    TempFolder data;
    std::shared_ptr<engine::SceneObject> object;
    LuaScriptMgr* host = nullptr;
};

}  // namespace scripthost_test
