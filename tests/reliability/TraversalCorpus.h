// The traversal corpus (tests/data/traversal_paths.json) and the sentinel tree that every road
// run over it must leave as it was: files named "x" beside the bundle folder, at the data
// folder's root, in the package and beside the data folder, plus a snapshot of every file
// outside the bundle folder.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace reliability {

struct CorpusPath {
    std::string name;
    std::string path;
    bool refused = false;  // by the path rule: never requested, never written
    bool folder = false;   // names a folder that exists (with a file in it) before the road runs
};

// The corpus with "@ROOT@" replaced by `root`.
inline std::vector<CorpusPath> LoadCorpus(const std::string& root) {
    std::ifstream file(std::string(GAMEHOST_SOURCE_DIR) + "/tests/data/traversal_paths.json");
    const nlohmann::json corpus = nlohmann::json::parse(file);
    std::vector<CorpusPath> paths;
    for (const auto& item : corpus.at("cases")) {
        CorpusPath entry;
        entry.name = item.at("name");
        std::string path;
        for (int i = 0; i < item.value("times", 0); ++i) {
            path += item.at("repeat").get<std::string>();
        }
        path += item.at("path").get<std::string>();
        if (const size_t at = path.find("@ROOT@"); at != std::string::npos) {
            path.replace(at, 6, root);
        }
        entry.path = path;
        entry.refused = item.at("refused");
        entry.folder = item.value("folder", false);
        paths.push_back(entry);
    }
    return paths;
}

// Every regular file below `root` but the skipped folders (relative paths, exact bytes).
class TreeSnapshot {
public:
    TreeSnapshot(const std::string& root, std::vector<std::string> skipped)
        : root_(root), skipped_(std::move(skipped)) {}

    std::map<std::string, std::string> Take() const {
        namespace fs = std::filesystem;
        std::map<std::string, std::string> files;
        for (auto it = fs::recursive_directory_iterator(root_); it != fs::recursive_directory_iterator();
             ++it) {
            const std::string relative = fs::relative(it->path(), root_).string();
            if (Skipped(relative)) {
                if (it->is_directory()) {
                    it.disable_recursion_pending();
                }
                continue;
            }
            if (it->is_regular_file()) {
                std::ifstream in(it->path(), std::ios::binary);
                std::ostringstream bytes;
                bytes << in.rdbuf();
                files[relative] = bytes.str();
            } else if (it->is_directory()) {
                files[relative + "/"] = "";
            }
        }
        return files;
    }

private:
    bool Skipped(const std::string& relative) const {
        for (const std::string& skip : skipped_) {
            if (relative == skip || relative.starts_with(skip + "/")) {
                return true;
            }
        }
        return false;
    }
    std::string root_;
    std::vector<std::string> skipped_;
};

// The paths that were added, removed or changed between two snapshots, one per line.
inline std::string Differences(const std::map<std::string, std::string>& before,
                               const std::map<std::string, std::string>& after) {
    std::string report;
    for (const auto& [path, bytes] : before) {
        const auto found = after.find(path);
        if (found == after.end()) {
            report += "removed " + path + "\n";
        } else if (found->second != bytes) {
            report += "changed " + path + "\n";
        }
    }
    for (const auto& [path, bytes] : after) {
        if (before.count(path) == 0) {
            report += "added " + path.substr(0, 200) + "\n";
        }
    }
    return report;
}

}  // namespace reliability
