// gamehost-pack scripts: the packed bundle deciphers to an asset bundle holding each script
// under the asset name the script host's mapping looks for, with the trailer behind it.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/shell/scripthost/Tessival.h"
#include "platform/assets/BundlePacker.h"
#include "tests/scripthost/ScriptHostTestSupport.h"

namespace {

using namespace scripthost_test;
namespace Tessival = Morvandel::Tessival;

// Each test gets its own source tree, key and trailer, packs them with the real tool, and then
// looks at the asset names, the raw packed bytes and the trailer found while deciphering.
class ScriptPackTest : public testing::Test {
protected:
    void SetUp() override {
        WriteText(dir.path() / "key.json", TestKeyJson());
        WriteText(dir.path() / "scripts/main.lua", "started = true\n");
        WriteText(dir.path() / "scripts/Framework/Util/Timer.lua", "return {}\n");
        // The inner ".lua" disappears in packing: config.luadata.lua is expected as
        // configdata.lua.bytes.
        WriteText(dir.path() / "scripts/config.luadata.lua", "return 1\n");
        // Must stay out of the bundle; the exact list in the first test would show it.
        WriteText(dir.path() / "scripts/notes.txt", "not a script");
        WriteText(dir.path() / "trailer.bin", "trailer chunk");
    }

    // Packs with the given extra options and returns the deciphered listing's asset names.
    std::vector<std::string> Pack(const std::string& extra, const std::string& runtime = "''") {
        const auto out = dir.path() / "scripts64";
        // The default runtime is a pair of shell quotes, so the tool receives an empty argument
        // and the bundle holds the test's scripts alone.
        const std::string command = std::string(GAMEHOST_PACK) + " scripts " +
                                    (dir.path() / "scripts").string() + " " + out.string() +
                                    " --key " + (dir.path() / "key.json").string() + " --runtime " +
                                    runtime + " " + extra + " 2>&1";
        std::string output;
        EXPECT_EQ(RunCommand(command, &output), 0) << output;
        file = ReadBytes(out);
        // Deciphering also sets the global Tessival::GcBuffer, which tests read after Pack
        // returns. The plain bundle goes to disk because the listing is read from a path.
        WriteBytes(dir.path() / "plain.bundle", Tessival::www(file, TestKey()));
        std::vector<std::string> names;
        for (const auto& asset :
             engine::ReadBundleListing((dir.path() / "plain.bundle").string()).assets) {
            names.push_back(asset.name);
        }
        return names;
    }

    TempFolder dir;
    // The packed bytes as the tool wrote them, still enciphered, kept for checks on the file's
    // end.
    std::vector<uint8_t> file;
};

TEST_F(ScriptPackTest, ScriptsAreNamedAsTheHostMapsModules) {
    const auto names = Pack("--trailer " + (dir.path() / "trailer.bin").string());
    const std::string folder = "assets/luabuilds/Android/arm64/";
    // Names are lower case, yet their order matches the source paths compared by byte, where the
    // capital F of Framework comes before c and m.
    EXPECT_EQ(names, (std::vector<std::string>{folder + "framework/util/timer.lua.bytes",
                                               folder + "configdata.lua.bytes",
                                               folder + "main.lua.bytes"}));
    ASSERT_TRUE(Tessival::GcBuffer.has_value());
    EXPECT_EQ(std::string(Tessival::GcBuffer->begin(), Tessival::GcBuffer->end()), "trailer chunk");
    // The file ends with the trailer's length as four bytes, high byte first: "trailer chunk" has
    // 13 characters, hence 0, 0, 0, 13.
    EXPECT_EQ(std::vector<uint8_t>(file.end() - 4, file.end()),
              (std::vector<uint8_t>{0, 0, 0, 13}));
}

TEST_F(ScriptPackTest, ThirtyTwoBitSetUsesTheNormalFolderAndNoTrailer) {
    const auto names = Pack("--set 32");
    // Without this check an empty listing would pass the loop below unnoticed.
    ASSERT_FALSE(names.empty());
    for (const auto& name : names) {
        // rfind with position 0 can match just at the start, so this tests for a prefix.
        EXPECT_EQ(name.rfind("assets/luabuilds/Android/normal/", 0), 0u) << name;
    }
    // The buffer is global, so a trailer left from an earlier decipher would fail here.
    EXPECT_FALSE(Tessival::GcBuffer.has_value());
}

TEST_F(ScriptPackTest, TheRuntimesOwnScriptsComeAlong) {
    const auto names = Pack("", GAMEHOST_SOURCE_DIR "/platform/lua/scripts");
    const std::string folder = "assets/luabuilds/Android/arm64/";
    for (const char* script : {"luaruntime/start.lua.bytes", "luaruntime/event.lua.bytes",
                               "luaruntime/coroutine.lua.bytes", "main.lua.bytes"}) {
        // Looks for a few names instead of comparing the whole list, so the runtime folder can
        // gain scripts without breaking the test.
        EXPECT_NE(std::find(names.begin(), names.end(), folder + script), names.end()) << script;
    }
}

TEST_F(ScriptPackTest, ScriptsThatMapToOneNameAreRefused) {
    // Differs from Framework/Util/Timer.lua in case alone, so both map to
    // framework/util/timer.lua.bytes. The test needs a file system that tells the two paths apart.
    WriteText(dir.path() / "scripts/framework/util/timer.lua", "return 2\n");
    const std::string command = std::string(GAMEHOST_PACK) + " scripts " +
                                (dir.path() / "scripts").string() + " " +
                                (dir.path() / "out").string() + " --runtime '' --key " +
                                (dir.path() / "key.json").string() + " 2>&1";
    std::string output;
    EXPECT_EQ(RunCommand(command, &output), 1) << output;
    EXPECT_NE(output.find("map to the same script"), std::string::npos) << output;
    // A refused pack must leave no output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
}

}  // namespace
