// Packing the fixture's script bundle with gamehost-pack (only the programs built beside the tool
// link this).
#include "tests/scripthost/ScriptHostFixture.h"

namespace scripthost_test {

// Puts the sources under src in the data folder, keeping the map's keys as relative paths, and has
// the tool write the bundle at its place inside the package. The key file named after --key is not
// written here.
void ScriptHostFixture::PackScripts(const std::map<std::string, std::string>& scripts,
                                    const std::string& trailer) {
    const auto folder = data.path() / "src";
    for (const auto& [name, text] : scripts) {
        WriteText(folder / name, text);
    }
    std::string command = std::string(GAMEHOST_PACK) + " scripts " + folder.string() + " " +
                          (package.path() / "assets/AssetBundles/scripts64").string() + " --key " +
                          (package.path() / "resources/Settings/ScriptBundleKey.asset").string();
    // An empty trailer means the option is left out altogether, not passed with an empty file.
    if (!trailer.empty()) {
        WriteText(data.path() / "trailer.lua", trailer);
        command += " --trailer " + (data.path() / "trailer.lua").string();
    }
    std::string output;
    // ASSERT_EQ leaves just this method, so a caller still runs on after a failed pack.
    ASSERT_EQ(RunCommand(command + " 2>&1", &output), 0) << output;
}

}  // namespace scripthost_test
