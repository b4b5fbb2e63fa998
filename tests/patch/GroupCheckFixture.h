// Shared fixture of the group-check tests: the groups' package and data folder, a per-group
// update component made from settings given here, the real HTTP stack driven by its worker, and
// loopback CDN hosts that the test starts. Frames run on the virtual clock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/patch/hash/GroupHashList.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/FrameLoop.h"
#include "platform/crypto/Md5.h"
#include "platform/net/CurlHttpBackend.h"
#include "platform/net/Http.h"
#include "platform/net/testing/PollUntil.h"
#include "tests/patch/GroupsFixture.h"
#include "tools/loopback/Cdn.h"

namespace groups_test {

using DramSel::CarvoskRuntime::DownloadMgrBase;
using DramSel::CarvoskRuntime::DownloadState;
using DramSel::CarvoskRuntime::VirtualPackData;
using UpdateType = DownloadMgrBase::UPDATE_TYPE;

// "path,size,md5" of a file with these bytes.
inline std::string HashLine(const std::string& path, const std::string& bytes) {
    return path + "," + std::to_string(bytes.size()) + "," + engine::Md5Hex(bytes);
}

class GroupCheckTest : public GroupsTest {
protected:
    GroupCheckTest() {
        engine::Dispatcher::Clear();
        engine::Http::SetBackend(
            std::make_shared<engine::CurlHttpBackend>(engine::CurlHttpBackend::Drive::Worker));
    }
    ~GroupCheckTest() override {
        cdn.reset();
        engine::Runtime::Reset();
        engine::Http::SetBackend(nullptr);
        engine::Dispatcher::Clear();
    }

    // A group component with its shipped version file and hash list (none when nullopt).
    DownloadMgr* MakeGroup(const std::string& name, const std::optional<std::string>& version,
                           const std::optional<std::string>& shippedList = std::string()) {
        const std::string versionFile = name + "_version.txt";
        const std::string hashFile = name + "_hash.txt";
        if (version) {
            Packaged(versionFile, *version);
        }
        if (shippedList) {
            Packaged(hashFile, *shippedList);
        }
        auto object = engine::SceneObject::Create(name);
        auto* group = object->AddComponent<DownloadMgr>();
        auto settings = std::make_shared<VirtualPackData>();
        settings->groupName = name;
        settings->versionFileName = versionFile;
        settings->packageHashFileName = hashFile;
        group->GroupData(settings);
        return group;
    }
    void CachedVersion(DownloadMgr* group, const std::string& text) {
        temp.Write("data/files/" + *group->localVersionFile, text);
    }
    void CachedList(DownloadMgr* group, const std::string& text) {
        temp.Write("data/files/" + *group->localHashFile, text);
    }
    // A served list of the content folder.
    void Served(const std::string& entry, const std::string& text) {
        temp.Write("cdn/android/hash/" + entry, text);
    }

    // Starts `hosts` CDN hosts on 127.0.0.1 serving the test's content folder.
    loopback::Cdn& StartCdn(size_t hosts, std::vector<loopback::CdnFaultRule> faults = {}) {
        loopback::CdnOptions options;
        options.hosts.assign(hosts, loopback::CdnHost{});
        options.content = temp.path() + "/cdn";
        options.bound = std::chrono::seconds(5);
        options.faults = std::move(faults);
        cdn = std::make_unique<loopback::Cdn>(options);
        cdn->Start();
        return *cdn;
    }
    // Starts one CDN host on 127.0.0.2 under "/cdn/" serving a content folder that
    // gamehost-pack made.
    loopback::Cdn& StartPackedCdn(const std::string& content) {
        loopback::CdnOptions options;
        options.hosts = {loopback::CdnHost{"127.0.0.2", 0, "/cdn/"}};
        options.content = content;
        cdn = std::make_unique<loopback::Cdn>(options);
        cdn->Start();
        return *cdn;
    }
    std::vector<std::string> Bases() const {
        std::vector<std::string> bases;
        for (size_t host = 0; host < cdn->hostCount(); ++host) {
            bases.push_back(cdn->baseUrl(host));
        }
        return bases;
    }
    static void Addresses(DownloadMgr* group, std::vector<std::string> addresses) {
        group->cdnURLArr = std::make_shared<std::vector<std::string>>(std::move(addresses));
    }
    // Points the group at the hosts, gives it the server's version and starts its check.
    static void StartCheck(DownloadMgr* group, std::vector<std::string> addresses,
                           const System::Version& server, const std::string& entry) {
        Addresses(group, std::move(addresses));
        group->SetV(server, entry);
        group->CheckD();
    }
    std::vector<size_t> RequestHosts() const {
        std::vector<size_t> hosts;
        for (const auto& request : cdn->log()) {
            hosts.push_back(request.host);
        }
        return hosts;
    }
    size_t Requests() const { return cdn ? cdn->log().size() : 0; }

    // Frames of 0.2 s until no group checks any more.
    static bool RunChecks(const std::vector<DownloadMgr*>& groups,
                          std::chrono::seconds limit = std::chrono::seconds(20)) {
        return engine::testing::PollUntil(
            [&] {
                for (auto* group : groups) {
                    if (group->state == DownloadState::Checking) {
                        return false;
                    }
                }
                return true;
            },
            [] { engine::FrameLoop::Step(0.2f); }, limit);
    }
    static bool RunCheck(DownloadMgr* group) { return RunChecks({group}); }

    size_t Count(const std::string& text) const {
        return static_cast<size_t>(std::count_if(
            messages.begin(), messages.end(), [&](const LogMessage& m) { return m.text == text; }));
    }
    std::vector<std::string> StartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& message : messages) {
            if (message.text.starts_with(prefix)) {
                found.push_back(message.text);
            }
        }
        return found;
    }

    std::unique_ptr<loopback::Cdn> cdn;
};

}  // namespace groups_test
