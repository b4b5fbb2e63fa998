// LuaHelper.SetConfVal's argument rule: three, four or five arguments reach the config-data
// reader with none for those left out; other counts raise the binding's error. The slices are
// real LuaJIT bytecode joined by gamehost-pack config.
#include <filesystem>
#include <sstream>
#include <vector>

#include "host/shell/scripthost/LuaConfDataReader.h"
#include "platform/device/DeviceProfile.h"
#include "tests/bindings_util/UtilBindingFixture.h"
#include "tests/scripthost/ScriptHostTestSupport.h"

namespace {

using scripthost_test::RunCommand;
using scripthost_test::TempFolder;
using scripthost_test::WriteText;

class SetConfValTest : public UtilBindingTest {
protected:
    SetConfValTest() {
        engine::DeviceProfile profile;
        profile.SetFolders(dir.path() / "package", dir.path() / "data");
        engine::DeviceProfile::SetCurrent(profile);
        LuaConfDataReader::SetScriptHost({[this] { return &state; }, [] { return false; }});
        // Two one-slice files of the same layout: which one ran shows which folder was read.
        Make(dir.path() / "data/files/AssetBundles/sharecfgdata", "where = 'homes'\n");
        offset = Make(dir.path() / "other", "where = 'other'\n");
        SetGlobal("other", (dir.path() / "other").string());
        SetGlobal("offset", offset[0]);
        SetGlobal("size", offset[1]);
        // A second script state handed over as a host object, held without ownership.
        engine::LuaStack<std::shared_ptr<engine::LuaState>>::Push(
            L(), std::shared_ptr<engine::LuaState>(std::shared_ptr<void>(), &second));
        lua_setglobal(L(), "second");
    }
    ~SetConfValTest() override {
        CloseReader();
        LuaConfDataReader::SetScriptHost({});
    }

    static void CloseReader() {
        if (LuaConfDataReader::HasInstance()) {
            LuaConfDataReader::Inst().Close();
        }
    }
    std::string WhereIn(engine::LuaState& target) {
        target.DoString("probe = tostring(where)");
        lua_getglobal(target.L(), "probe");
        std::string where = lua_tostring(target.L(), -1);
        lua_pop(target.L(), 1);
        target.DoString("where = nil");
        return where;
    }

    // Compiles the chunk and frames it into folder/cfg; returns its offset and size.
    std::vector<int32_t> Make(const std::filesystem::path& folder, const std::string& chunk) {
        const auto source = dir.path() / "chunk.lua";
        const auto dump = dir.path() / "chunk.bc";
        WriteText(source, chunk);
        EXPECT_EQ(RunCommand(std::string(GAMEHOST_LUAJIT) + " -b -s " + source.string() + " " +
                             dump.string()),
                  0);
        std::filesystem::create_directories(folder);
        std::string output;
        EXPECT_EQ(RunCommand(std::string(GAMEHOST_PACK) + " config " + (folder / "cfg").string() +
                                 " " + dump.string(),
                             &output),
                  0)
            << output;
        std::istringstream line(output);
        std::string file;
        int32_t start = 0, size = 0;
        line >> file >> start >> size;
        return {start, size};
    }

    TempFolder dir;
    std::vector<int32_t> offset;
    engine::LuaState second;
};

TEST_F(SetConfValTest, ThreeFourAndFiveArgumentsReachTheReader) {
    Run("LuaHelper.SetConfVal('cfg', offset, size)");
    EXPECT_EQ(WhereIn(state), "homes") << "no folder and no state: the reader's own";
    CloseReader();

    Run("LuaHelper.SetConfVal('cfg', offset, size, other)");
    EXPECT_EQ(WhereIn(state), "other");
    CloseReader();
    Run("LuaHelper.SetConfVal('cfg', offset, size, nil)");
    EXPECT_EQ(WhereIn(state), "homes");
    CloseReader();

    Run("LuaHelper.SetConfVal('cfg', offset, size, other, second)");
    EXPECT_EQ(WhereIn(second), "other");
    EXPECT_EQ(WhereIn(state), "nil");
    CloseReader();
    Run("LuaHelper.SetConfVal('cfg', offset, size, nil, nil)");
    EXPECT_EQ(WhereIn(state), "homes");
}

TEST_F(SetConfValTest, OtherArgumentCountsAndReaderFailuresRaise) {
    const std::string invalid = "invalid arguments to method: LuaHelper.SetConfVal";
    for (const char* call : {"LuaHelper.SetConfVal('cfg', offset)",
                             "LuaHelper.SetConfVal('cfg', offset, size, other, second, 1)",
                             "LuaHelper.SetConfVal()"}) {
        EXPECT_NE(ErrorOf(call).find(invalid), std::string::npos) << call;
    }
    EXPECT_NE(ErrorOf("LuaHelper.SetConfVal('cfg', offset, size, other, 7)").find("expected"),
              std::string::npos);
    // A failure inside the reader reaches the script with its message.
    EXPECT_FALSE(ErrorOf("LuaHelper.SetConfVal('missing', 0, 4)").empty());
    EXPECT_FALSE(ErrorOf("LuaHelper.SetConfVal('cfg', -1, 4)").empty());
}

}  // namespace
