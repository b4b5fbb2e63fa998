// Shared fixture of the tests that run the simulated download library: its files served by a
// loopback CDN from a content folder addressed by MD5, the real HTTP stack on its worker, the
// library registered behind the real bridge, and every report the host listeners receive.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/android/download/DownloadLibrary.h"
#include "platform/crypto/Md5.h"
#include "platform/net/CurlHttpBackend.h"
#include "platform/net/Http.h"
#include "platform/net/testing/PollUntil.h"
#include "tests/assets/TempFolder.h"
#include "tests/bgdownload/BridgeFixture.h"
#include "tools/loopback/Cdn.h"

namespace bgdownload_test {

struct FileReport {
    int result = 0;
    std::string path;
    int64_t size = 0;
    std::string md5;
    std::string msg;
};

class LibraryTest : public BridgeTest {
protected:
    LibraryTest() {
        engine::Http::SetBackend(
            std::make_shared<engine::CurlHttpBackend>(engine::CurlHttpBackend::Drive::Worker));
        root = temp.path() + "/data/AssetBundles";
    }
    ~LibraryTest() override {
        try {
            DRNormalTool::DownloadTool::OnDestroy();
        } catch (const android::JavaException&) {
            // a test that took the library class away
        }
        android::JavaClass::UnregisterAll();
        cdn.reset();
        engine::Http::SetBackend(nullptr);
    }

    // Registers the real library (instead of the fixture's fake) and listens to its reports.
    void UseLibrary(android::download::DownloadLibrarySettings settings = {}) {
        android::download::RegisterDownloadLibrary(std::move(settings));
        using namespace DRDownloadCore;
        DRNormalTool::DownloadTool::SetSingleTaskCallback(SingleTaskDelegate::Base::FromFunctor(
            [this](int r, const callbacks::Str& path, int64_t size, const callbacks::Str& md5,
                   const callbacks::Str& msg) {
                std::lock_guard lock(mutex);
                files.push_back({r, path, size, md5, msg});
                events.push_back("file " + path.str());
            },
            this));
        DRNormalTool::DownloadTool::SetAllTaskCallback(AllTaskDelegate::Base::FromFunctor(
            [this](int r, const callbacks::Str& msg) {
                std::lock_guard lock(mutex);
                ends.emplace_back(r, msg.str());
                events.push_back("end");
            },
            this));
        DRNormalTool::DownloadTool::SetProgressCallback(ProgressDelegate::Base::FromFunctor(
            [this](int64_t offset, int total, int done, int failed, const callbacks::Str& speed) {
                std::lock_guard lock(mutex);
                progress.push_back({offset, total, done, failed, speed.str()});
            },
            this));
    }

    // A served file: its bytes under the CDN's resource folder by MD5; returns its line.
    std::string Serve(const std::string& path, const std::string& bytes) {
        const std::string md5 = engine::Md5Hex(bytes);
        temp.Write("cdn/android/resource/" + md5, bytes);
        contents[path] = bytes;
        return path + "," + std::to_string(bytes.size()) + "," + md5;
    }
    loopback::Cdn& StartCdn(size_t hosts = 1, std::vector<loopback::CdnFaultRule> faults = {}) {
        loopback::CdnOptions options;
        options.hosts.assign(hosts, loopback::CdnHost{});
        options.content = temp.path() + "/cdn";
        options.bound = std::chrono::seconds(5);
        options.faults = std::move(faults);
        cdn = std::make_unique<loopback::Cdn>(options);
        cdn->Start();
        return *cdn;
    }
    std::string Base(size_t host = 0) const { return cdn->baseUrl(host) + "android/resource"; }

    bool WaitForEnds(size_t count, std::chrono::seconds limit = std::chrono::seconds(20)) {
        return engine::testing::PollUntil(
            [&] {
                std::lock_guard lock(mutex);
                return ends.size() >= count;
            },
            [] { engine::Dispatcher::RunPending(); }, limit);
    }
    std::string Disk(const std::string& path) const {
        std::ifstream in(root + "/" + path, std::ios::binary);
        if (!in) {
            return "<missing>";
        }
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Every file under the root that ends in ".tmp".
    std::vector<std::string> Temporaries() const {
        std::vector<std::string> found;
        if (!std::filesystem::exists(root)) {
            return found;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            if (entry.path().extension() == ".tmp") {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }
    // Requests the CDN saw for a file's MD5.
    size_t RequestsFor(const std::string& bytes) const {
        size_t count = 0;
        for (const auto& request : cdn->log()) {
            count += request.target.ends_with("/" + engine::Md5Hex(bytes)) ? 1 : 0;
        }
        return count;
    }

    struct Progress {
        int64_t offset;
        int total, done, failed;
        std::string speed;
    };

    engine::TempFolder temp;
    std::string root;
    std::unique_ptr<loopback::Cdn> cdn;
    std::map<std::string, std::string> contents;
    std::vector<FileReport> files;
    std::vector<std::pair<int, std::string>> ends;
    std::vector<Progress> progress;
    std::vector<std::string> events;
};

}  // namespace bgdownload_test
