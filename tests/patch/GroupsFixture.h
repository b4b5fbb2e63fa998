// Shared fixture of the resource-group tests: a small package (its resources: the update
// system's settings assets, the edition settings) and a data folder as the device's folders, the
// package open, the shared preference store on the data folder, the log's messages, and helpers
// that wake the update system's instance on an object of its own.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/patch/groups/Carvosk.h"
#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/version/NetConst.h"
#include "host/patch/version/VersionMgr.h"
#include "host/shell/debug/DebugMgrCacheWipe.h"
#include "host/shell/paths/PathUtil.h"
#include "platform/assets/Package.h"
#include "platform/assets/Preferences.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/device/DeviceProfile.h"
#include "tests/assets/TempFolder.h"
#include "tests/support/LogRecorder.h"

namespace groups_test {

using DramSel::CarvoskRuntime::Carvosk;
using DramSel::CarvoskRuntime::DownloadMgr;

using LogMessage = test_support::LogMessage;

// A group's settings asset as JSON members (without braces), e.g. a name and a prefix.
inline std::string Group(const std::string& name, const std::string& members = "") {
    return "{\"groupName\": \"" + name + "\"" + (members.empty() ? "" : ", " + members) + "}";
}

class GroupsTest : public ::testing::Test {
protected:
    GroupsTest() {
        engine::Log::SetMainThread(std::this_thread::get_id());
        engine::Runtime::Reset();
        engine::Log::SetWriter([](engine::LogType, std::string_view) {});
        log_.Start();
        engine::DeviceProfile profile;
        profile.SetFolders(temp.path() + "/pkg", temp.path() + "/data");
        profile.CreateDataFolders();
        engine::DeviceProfile::SetCurrent(profile);
        data = profile.persistentDataPath;
        streaming = profile.streamingAssetsPath;
        temp.Write("pkg/assets/.keep", "");
        temp.Write("pkg/resources/Settings/Edition.asset",
                   R"({"gatewayHost": "gateway.groups.test", "proxyGatewayAddress": "192.0.2.10",
                       "gameHomePage": "https://www.groups.test/"})");
        engine::Package::Open(temp.path() + "/pkg");
        engine::Preferences::OpenShared(temp.path() + "/data");
        Fresh();
    }
    ~GroupsTest() override {
        engine::Runtime::Reset();
        engine::Preferences::Shared().DeleteAll();
        Fresh();
        engine::Package::Close();
        engine::Log::SetWriter({});
        engine::DeviceProfile::SetCurrent(engine::DeviceProfile{});
    }

    static void Fresh() {
        NetConst::Reset();
        VersionMgr::ResetStatics();
        engine::Resources::ClearCache();
        DramSel::CarvoskRuntime::PathUtil::ResetInstance();
        DebugMgrCacheWipe::SetSlot({});
        DebugMgrCacheWipe::ResetRuns();
    }

    // A resource of the package ("CKCaches/SaveData.asset").
    void Resource(const std::string& relative, const std::string& content) {
        temp.Write("pkg/resources/" + relative, content);
        engine::Resources::ClearCache();
    }
    // "CKCaches/SaveData" listing the groups' assets under "Assets/Resources/Groups/<name>.asset",
    // with the members given, and the groups' assets themselves.
    void Settings(const std::vector<std::pair<std::string, std::string>>& groups,
                  const std::string& members = "") {
        std::string list;
        for (const auto& [name, json] : groups) {
            list += (list.empty() ? "\"" : ", \"") + std::string("Assets/Resources/Groups/") +
                    name + ".asset\"";
            Resource("Groups/" + name + ".asset", json);
        }
        Resource("CKCaches/SaveData.asset", "{\"packDataPathArr\": [" + list + "]" +
                                                (members.empty() ? "" : ", " + members) + "}");
    }
    // A packaged file; the path index is made anew.
    void Packaged(const std::string& relative, const std::string& content) {
        temp.Write("pkg/assets/" + relative, content);
        DramSel::CarvoskRuntime::PathUtil::ResetInstance();
    }
    // A file of the persistent data directory.
    std::string DataFile(const std::string& relative, const std::string& content) const {
        return temp.Write("data/files/" + relative, content);
    }
    std::string DataPath(const std::string& relative) const { return data + "/" + relative; }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static bool Exists(const std::string& path) { return std::filesystem::exists(path); }

    // A new object named "Carvosk" carrying the update system's instance, woken.
    Carvosk* Wake(const std::string& objectName = "Carvosk") {
        auto object = engine::SceneObject::Create(objectName);
        return object->AddComponent<Carvosk>();
    }
    // A woken version manager whose version entries are `entries` (group name -> entry).
    VersionMgr* Versions(const std::map<std::string, std::string>& entries = {}) {
        auto object = engine::SceneObject::Create("GameMain");
        auto* versions = object->AddComponent<VersionMgr>();
        versions->groupVerDict = entries;
        return versions;
    }

    std::vector<std::string> Logged(engine::LogType type) const {
        return log_.Logged(type);
    }
    std::vector<std::string> Infos() const { return Logged(engine::LogType::Log); }
    bool Logs(const std::string& text) const {
        return std::any_of(messages.begin(), messages.end(),
                           [&](const LogMessage& m) { return m.text == text; });
    }
    // Where a text was first logged; messages.size() when it never was.
    size_t IndexOf(const std::string& text) const {
        const auto it = std::find_if(messages.begin(), messages.end(),
                                     [&](const LogMessage& m) { return m.text == text; });
        return static_cast<size_t>(it - messages.begin());
    }

    engine::TempFolder temp;
    std::string data;       // the persistent data directory
    std::string streaming;  // the packaged data root
    test_support::LogRecorder log_;
    std::vector<LogMessage>& messages = log_.messages;

};

}  // namespace groups_test
