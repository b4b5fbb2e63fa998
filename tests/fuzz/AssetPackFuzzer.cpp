// Indexing an install-time asset pack from untrusted bytes, then reading what it indexed.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "host/shell/paths/PathAssetPackUtil.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"

namespace {
// Both are set once at start-up. They are constructed before the exit handler is registered, so it
// runs while gFolder still exists.
std::string gPackFile;
std::string gFolder;

// libFuzzer ends a bounded run through exit(), so the scratch folder goes with it.
void RemoveFolder() {
    // The error_code overload reports failure without throwing, since an exception leaving an exit
    // handler would terminate the process.
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetMainThread(std::this_thread::get_id());
    engine::Log::SetWriter([](engine::LogType, std::string_view) {});
    std::string folder =
        (std::filesystem::temp_directory_path() / "asset-pack-fuzz-XXXXXX").string();
    // mkdtemp replaces the X's in place, so folder holds the real name only after this call.
    if (::mkdtemp(folder.data()) == nullptr) {
        std::abort();
    }
    gFolder = folder;
    std::atexit(RemoveFolder);
    engine::DeviceProfile profile;
    profile.SetFolders(folder + "/pkg", folder + "/data");
    // fopen creates a file but not its parent folder, so pkg must exist before the first input.
    std::filesystem::create_directories(folder + "/pkg");
    engine::DeviceProfile::SetCurrent(profile);
    gPackFile = folder + "/pkg/" + std::string(PathAssetPackUtil::AssetPackApkName);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (std::FILE* file = std::fopen(gPackFile.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    PathAssetPackUtil::Reset();
    try {
        PathAssetPackUtil::Init();
    } catch (const std::exception&) {
        // A thrown refusal is an accepted result; only crashes and uncaught errors count as
        // findings.
        return 0;
    }
    if (PathAssetPackUtil* pack = PathAssetPackUtil::Inst()) {
        for (const char* path : {"assetbundles/char/abc", "config", "/a", "x.dr"}) {
            // Catching inside the loop lets the later paths run, though a throw from ReadAllLines
            // skips ReadAllBytes for that path.
            try {
                pack->ReadAllLines(path);
                pack->ReadAllBytes(PathAssetPackUtil::getRealNameInZip(path));
            } catch (const std::exception&) {
            }
        }
    }
    return 0;
}
