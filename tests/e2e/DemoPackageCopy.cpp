/*
 * Builds a test package by copying the built demo folder, taking out its update files unless told
 * to keep them, and packing any given scripts over the copy's script bundle with gamehost-pack.
 */
#include "tests/e2e/DemoPackageCopy.h"

#include <fstream>
#include <stdexcept>

#include "tests/e2e/ProgramRunner.h"

namespace e2e {

namespace fs = std::filesystem;

void CopyDemoPackage(const fs::path& folder, const std::map<std::string, std::string>& scripts,
                     DemoUpdate update) {
    fs::create_directories(folder.parent_path());
    fs::copy(GAMEHOST_DEMO_PACKAGE, folder, fs::copy_options::recursive);
    if (update == DemoUpdate::Skip) {
        for (const char* name :
             {"hashes.csv", "version.txt", "hashes-painting.csv", "version-painting.txt"}) {
            fs::remove(folder / "assets" / name);
        }
    }
    if (scripts.empty()) {
        return;
    }
    // A sibling of the copy, so the sources never end up in the package: "package" gives
    // "package-scripts".
    const fs::path sources = folder.parent_path() / (folder.filename().string() + "-scripts");
    fs::remove_all(sources);
    fs::create_directories(sources);
    for (const auto& [name, source] : scripts) {
        std::ofstream(sources / name, std::ios::binary) << source;
    }
    const auto packed = RunProgram(
        GAMEHOST_PACK_EXE,
        {"scripts", sources.string(), (folder / "assets/AssetBundles/scripts64").string(), "--key",
         (folder / "resources/Settings/ScriptBundleKey.asset").string()});
    // Comes before the exit code check so that the sources go even when packing failed and this
    // throws.
    fs::remove_all(sources);
    if (packed.exitCode != 0) {
        throw std::runtime_error("gamehost-pack scripts failed: " + packed.output);
    }
}

}  // namespace e2e
