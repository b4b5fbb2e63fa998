/*
 * Holds one process-wide record of the open package folder and derives the subfolder paths from
 * it. Open checks the folder, reads the optional manifest and only then replaces the record; the
 * accessors read that record, so before Open or after Close the root and both manifest texts are
 * empty. The subfolders are not checked for existence.
 */
#include "platform/assets/Package.h"

#include <sys/stat.h>

#include "platform/assets/JsonDocument.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Errors.h"

namespace engine {
namespace {

struct PackageState {
    bool open = false;
    std::string root;
    std::string startScene;
    std::string version;
};

PackageState& State() {
    static PackageState state;
    return state;
}

std::string Below(const char* folder) {
    return State().root + "/" + folder;
}

}  // namespace

void Package::Open(const std::string& folder) {
    struct stat info;
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        throw FileNotFoundError("package folder not found: " + folder);
    }
    // Filled apart from State() so that a malformed manifest throws with the earlier package still
    // open and unchanged.
    PackageState next;
    next.open = true;
    next.root = folder;
    // "/data/game//" becomes "/data/game", which keeps Below from doubling the slash; a lone "/"
    // stays.
    while (next.root.size() > 1 && next.root.back() == '/') {
        next.root.pop_back();
    }
    const std::string manifest = next.root + "/package.json";
    // A folder without a manifest still opens, with an empty start scene and version.
    if (IsRegularFile(manifest)) {
        const nlohmann::json json = ParseJsonDocument(ReadFileText(manifest), manifest);
        if (!json.is_object()) {
            throw AssetFormatError(manifest + ": not a JSON object");
        }
        if (auto it = json.find("startScene"); it != json.end()) {
            if (!it->is_string()) {
                throw AssetFormatError(manifest + ": \"startScene\" is not a string");
            }
            next.startScene = it->get<std::string>();
        }
        if (auto it = json.find("version"); it != json.end()) {
            if (!it->is_string()) {
                throw AssetFormatError(manifest + ": \"version\" is not a string");
            }
            next.version = it->get<std::string>();
        }
    }
    State() = std::move(next);
}

bool Package::IsOpen() {
    return State().open;
}
void Package::Close() {
    State() = PackageState{};
}
// The reference points into the shared record, so a later Open or Close changes the text behind
// it.
const std::string& Package::root() {
    return State().root;
}
std::string Package::assetsPath() {
    return Below("assets");
}
std::string Package::resourcesPath() {
    return Below("resources");
}
std::string Package::scenesPath() {
    return Below("scenes");
}
std::string Package::libPath() {
    return Below("lib");
}
const std::string& Package::startScene() {
    return State().startScene;
}

const std::string& Package::version() {
    return State().version;
}

}  // namespace engine
