// Shared fixture of the concurrent-downloader tests: a save folder, loopback CDN hosts serving a
// content folder whose "resource/" holds files under their MD5, the real HTTP stack on its
// worker, the downloader on an object of its own, the log's messages, and lists whose callbacks
// record what they are told. Frames run on the virtual clock.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "host/patch/downloads/DownloadListInfo.h"
#include "host/patch/downloads/MultiFileDownloader.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/crypto/Md5.h"
#include "platform/net/CurlHttpBackend.h"
#include "platform/net/Http.h"
#include "platform/net/testing/PollUntil.h"
#include "tests/assets/TempFolder.h"
#include "tools/loopback/Cdn.h"

namespace downloader_test {

using Velmorant::DownloadTool::DownloadFileInfo;
using Velmorant::DownloadTool::DownloadListInfo;
using Velmorant::DownloadTool::MultiFileDownloader;
using Entry = DownloadListInfo::Entry;

// What one list's callbacks were told.
struct Record {
    struct File {
        bool success;
        std::string path;
        std::string message;
    };
    // The fields follow the order of the progress callback's arguments, because List fills them by
    // position.
    struct Progress {
        int success, fail, total;
        int64_t done, totalBytes;
        std::string speed;
        // Lets a test compare a whole report, or a whole sequence of them, at once.
        friend bool operator==(const Progress&, const Progress&) = default;
    };
    std::vector<File> files;
    // Kept as a list, not a single value, so that a second call of the all-files callback would
    // show up.
    std::vector<std::pair<bool, std::string>> alls;
    std::vector<Progress> progress;

    // "path: message" of every failed file, for test output.
    std::string Failures() const {
        std::string text;
        for (const File& file : files) {
            if (!file.success) {
                text += file.path + ": " + file.message + "\n";
            }
        }
        return text;
    }
    size_t Failed() const {
        return static_cast<size_t>(
            std::count_if(files.begin(), files.end(), [](const File& f) { return !f.success; }));
    }
};

// The constructor resets the process-wide runtime, dispatcher, log and HTTP backend before it
// creates the downloader, and the destructor puts them back. A test usually prepares entries with
// Serve or Missing, starts the CDN, builds a list, hands it to the downloader and then runs frames
// until it is idle.
class DownloaderTest : public ::testing::Test {
protected:
    DownloaderTest() {
        engine::Log::SetMainThread(std::this_thread::get_id());
        engine::Runtime::Reset();
        engine::Dispatcher::Clear();
        // This writer discards its input to keep the test output quiet; the messages are still
        // collected by the listener below.
        engine::Log::SetWriter([](engine::LogType, std::string_view) {});
        // Kept in a member because the destructor needs the same callback to remove it. It
        // captures the fixture, so it must not stay registered after the fixture is gone.
        listener_ = engine::Log::MessageEvent::CallbackType::FromFunctor(
            [this](const std::string& text, const std::string&, engine::LogType) {
                messages.push_back(text);
            },
            this);
        engine::Log::messageReceived().AddListener(listener_);
        engine::Http::SetBackend(
            std::make_shared<engine::CurlHttpBackend>(engine::CurlHttpBackend::Drive::Worker));
        save = temp.path() + "/save";
        // Created up front so that TempFiles can walk the folder even when nothing was saved; the
        // iterator throws on a missing one.
        std::filesystem::create_directories(save);
        std::filesystem::create_directories(temp.path() + "/cdn/resource");
        auto object = engine::SceneObject::Create("GameMain");
        downloader = object->AddComponent<MultiFileDownloader>();
    }
    ~DownloaderTest() override {
        // The server goes first and the listener last, so messages logged during the teardown
        // still reach the vector, which outlives this body.
        cdn.reset();
        engine::Runtime::Reset();
        engine::Http::SetBackend(nullptr);
        engine::Dispatcher::Clear();
        engine::Log::messageReceived().RemoveListener(listener_);
        engine::Log::SetWriter({});
    }

    // A served file with these bytes; its entry [path, size, md5].
    Entry Serve(const std::string& path, const std::string& bytes) {
        // The served file is named by its MD5 alone, so two paths with the same bytes share one
        // file on the CDN; the path only says where the download is saved.
        const std::string md5 = engine::Md5Hex(bytes);
        temp.Write("cdn/resource/" + md5, bytes);
        return {path, std::to_string(bytes.size()), md5};
    }
    // An entry whose file the CDN does not have (404).
    static Entry Missing(const std::string& path) {
        // The hash is made from the path, so each missing entry has its own address. The size 3 is
        // just a valid number.
        return {path, "3", engine::Md5Hex("missing " + path)};
    }

    // Call this before List, which reads the server's address. The returned reference is good
    // until the next call or the end of the test, as either destroys this server.
    loopback::Cdn& StartCdn(std::vector<loopback::CdnFaultRule> faults = {}, size_t hosts = 1) {
        loopback::CdnOptions options;
        options.hosts.assign(hosts, loopback::CdnHost{});
        // The root is the parent of "resource", so a request for /resource/ and an MD5 finds the
        // file that Serve wrote.
        options.content = temp.path() + "/cdn";
        options.bound = std::chrono::seconds(10);
        options.faults = std::move(faults);
        cdn = std::make_unique<loopback::Cdn>(options);
        cdn->Start();
        return *cdn;
    }
    // The CDN path of an entry's file.
    static std::string ResourcePath(const Entry& entry) { return "/resource/" + entry[2]; }
    static loopback::CdnFaultRule Fault(const Entry& entry, const std::string& fault) {
        loopback::CdnFaultRule rule;
        // A rule is tied to one entry's address, so it also hits other entries with the same
        // bytes.
        rule.path = ResourcePath(entry);
        rule.fault = loopback::CdnFault::Parse(fault);
        return rule;
    }
    // Only the first host is used. Its URL must already end in a slash, as none is added here.
    std::string Base() const { return cdn->baseUrl(0) + "resource"; }

    // A list whose callbacks write into `record`.
    std::shared_ptr<DownloadListInfo> List(const std::string& name,
                                           const std::vector<Entry>& entries, Record& record) {
        // The callbacks hold a plain pointer, so the record must outlive every call the list can
        // still make.
        Record* r = &record;
        return std::make_shared<DownloadListInfo>(
            name, Base(), save, entries,
            Velmorant::DownloadTool::SingleFileCallback::FromFunctor(
                [r](bool success, std::shared_ptr<DownloadFileInfo> file,
                    const callbacks::NullableText& message) {
                    // The path and message are copied into the record, so it stays readable once
                    // the file object is gone.
                    r->files.push_back({success, file->shortPath, message.str()});
                },
                r),
            Velmorant::DownloadTool::AllFilesCallback::FromFunctor(
                [r](bool success, const callbacks::NullableText& message) {
                    r->alls.emplace_back(success, message.str());
                },
                r),
            Velmorant::DownloadTool::ProgressCallback::FromFunctor(
                [r](int success, int fail, int total, int64_t done, int64_t totalBytes,
                    const callbacks::NullableText& speed) {
                    r->progress.push_back({success, fail, total, done, totalBytes, speed.str()});
                },
                r));
    }

    // Frames of `dt` until the condition holds (bounded in real time).
    static bool RunUntil(const std::function<bool()>& done, float dt = 0.1f,
                         std::chrono::seconds limit = std::chrono::seconds(20)) {
        // The two times are independent: ten default frames advance the virtual clock by one
        // second, however long they really take, while the limit counts real seconds.
        return engine::testing::PollUntil(
            done, [dt] { engine::FrameLoop::Step(dt); }, limit);
    }
    // Holds at once when the downloader is idle, so the download has to be started first.
    bool RunToEnd() {
        return RunUntil([this] { return !downloader->IsBusy(); });
    }
    // Until every request the CDN has seen has ended.
    bool RunUntilRequestsEnd() {
        // An empty log also satisfies this, so it returns at once if no request has arrived yet. A
        // CDN must be running.
        return RunUntil([this] {
            const auto log = cdn->log();
            return std::all_of(log.begin(), log.end(), [](const auto& r) { return r.done(); });
        });
    }

    std::string SavedPath(const std::string& path) const { return save + "/" + path; }
    static std::string Read(const std::string& path) {
        // Binary mode keeps the bytes exactly as saved. A file that cannot be opened reads as an
        // empty text.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Every file below the save folder whose name ends in ".tmp".
    std::vector<std::string> TempFiles() const {
        std::vector<std::string> found;
        // Subfolders are included, and the order of the results is not specified.
        for (const auto& item : std::filesystem::recursive_directory_iterator(save)) {
            if (item.path().extension() == ".tmp") {
                found.push_back(item.path().string());
            }
        }
        return found;
    }
    // Counts messages equal to the whole text; one that merely contains it does not count.
    size_t Count(const std::string& text) const {
        return static_cast<size_t>(std::count(messages.begin(), messages.end(), text));
    }
    // Gives zero when no CDN was started, so a test without a server can still ask.
    size_t Requests() const { return cdn ? cdn->log().size() : 0; }

    // Declared first and so destroyed last, after everything that may still use files in it.
    engine::TempFolder temp;
    std::string save;
    std::unique_ptr<loopback::Cdn> cdn;
    // A plain pointer that the fixture never deletes; it must not be used once the runtime has
    // been reset.
    MultiFileDownloader* downloader = nullptr;
    std::vector<std::string> messages;

private:
    engine::Log::MessageEvent::CallbackType listener_;
};

}  // namespace downloader_test
