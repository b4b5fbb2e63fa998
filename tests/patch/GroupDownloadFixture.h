// Shared fixture of the group download tests: a group made ready for downloads (as its check
// leaves it: state CheckToUpdate, an update list, per-file states, the server version), files
// offered in the CDN's content folder, and frame loops on the virtual clock.
#pragma once

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tests/patch/GroupCheckFixture.h"

namespace groups_test {

using DramSel::CarvoskRuntime::HashFields;

// Bytes of this length that differ from file to file.
inline std::string Bytes(size_t length, char seed) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) {
        bytes[i] = static_cast<char>(seed + static_cast<char>((i * 131u) % 251u));
    }
    return bytes;
}

class GroupDownloadTest : public GroupCheckTest {
protected:
    // The CDN serves its content folder only when the folder is there at its start.
    GroupDownloadTest() { temp.Write("cdn/android/resource/.keep", ""); }

    // A failed test shows what the group logged.
    void TearDown() override {
        if (HasFailure()) {
            for (const LogMessage& message : messages) {
                std::cerr << "log: " << message.text.substr(0, 300) << "\n";
            }
        }
    }

    // The entry of a file with these bytes; the CDN's content folder serves them by MD5.
    HashFields Offer(const std::string& path, const std::string& bytes) {
        const std::string md5 = engine::Md5Hex(bytes);
        temp.Write("cdn/android/resource/" + md5, bytes);
        return {path, std::to_string(bytes.size()), md5};
    }
    // A group in the state its check leaves for these entries.
    DownloadMgr* ReadyGroup(const std::vector<HashFields>& entries,
                            const std::string& name = "DEFAULT_RES") {
        DownloadMgr* group = MakeGroup(name, "1.0.0", "");
        group->SetV(System::Version(1, 0, 5), "$" + name + "$1$0$5");
        group->localVersion = System::Version(1, 0, 0);
        Ready(group, entries);
        return group;
    }
    static void Ready(DownloadMgr* group, const std::vector<HashFields>& entries) {
        group->toUpdate = entries;
        group->_fileDownloadStates.emplace();
        for (const HashFields& entry : entries) {
            group->UpdateFileDownloadStates(entry[0], DownloadState::CheckToUpdate);
        }
        group->state = DownloadState::CheckToUpdate;
    }

    std::string Bundle(const std::string& path) const { return data + "/AssetBundles/" + path; }
    // The bundle file of the path holds exactly these bytes (compared without printing them).
    bool Holds(const std::string& path, const std::string& bytes) const {
        return Exists(Bundle(path)) && Read(Bundle(path)) == bytes;
    }
    std::string CachedListPath(DownloadMgr* group) const {
        return data + "/" + *group->localHashFile;
    }
    std::string VersionPath(DownloadMgr* group) const {
        return data + "/" + *group->localVersionFile;
    }

    // Frames of 0.2 s until the condition holds (bounded in real time).
    static bool RunUntil(const std::function<bool()>& condition,
                         std::chrono::seconds limit = std::chrono::seconds(20)) {
        return engine::testing::PollUntil(
            condition, [] { engine::FrameLoop::Step(0.2f); }, limit);
    }
    static bool RunFile(DownloadMgr* group, const std::string& path) {
        return RunUntil([&] { return group->CheckF(path) != DownloadState::Updating; });
    }
    static bool RunPass(DownloadMgr* group) {
        return RunUntil([&] { return group->state != DownloadState::Updating; });
    }

    // Requests that reached the CDN for this MD5, by host.
    std::vector<size_t> HostsOf(const std::string& md5) const {
        std::vector<size_t> hosts;
        for (const auto& request : cdn->log()) {
            if (request.target.ends_with("/resource/" + md5)) {
                hosts.push_back(request.host);
            }
        }
        return hosts;
    }
    // Every file below the bundle folder whose name ends in ".tmp".
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> found;
        const std::string root = data + "/AssetBundles";
        if (!std::filesystem::exists(root)) {
            return found;
        }
        for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
            if (item.path().string().ends_with(".tmp")) {
                found.push_back(item.path().string());
            }
        }
        return found;
    }
};

}  // namespace groups_test
