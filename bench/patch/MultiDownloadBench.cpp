// The concurrent downloader fetching a set of files (4 KiB to 4 MiB) from a loopback CDN host,
// frames stepped back to back with no frame-rate cap, against a plain libcurl multi loop that
// keeps five transfers of the same URLs running into files. Each iteration runs the downloader
// and then the reference and reports both times and their ratio (downloader / reference), so a
// busy machine slows both alike.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/patch/downloads/MultiFileDownloader.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/crypto/Md5.h"
#include "platform/net/CurlHttpBackend.h"
#include "platform/net/Http.h"
#include "tools/loopback/Cdn.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Velmorant::DownloadTool::DownloadListInfo;
using Velmorant::DownloadTool::MultiFileDownloader;

// Input shared by both sides: entries feeds the downloader and urls the curl loop, in the same
// order, so index i is the same file in each. bytes is the total of one pass.
struct Setup {
    fs::path root;
    std::unique_ptr<loopback::Cdn> cdn;
    std::vector<DownloadListInfo::Entry> entries;
    std::vector<std::string> urls;
    std::size_t bytes = 0;
};

// Declared ahead because RemoveFiles calls Files, and Files registers RemoveFiles as its exit
// handler.
Setup& Files();

// Runs at process exit. The server stops before the folder it serves is deleted, and the
// error_code overload keeps a failed delete from throwing there.
void RemoveFiles() {
    Files().cdn->Stop();
    std::error_code ignored;
    fs::remove_all(Files().root, ignored);
}

Setup& Files() {
    // Built on the first call and never deleted, so the reference is still valid when the exit
    // handler uses it.
    static Setup* setup = [] {
        auto* made = new Setup;
        made->root = fs::temp_directory_path() / ("multidl-bench-" + std::to_string(::getpid()));
        fs::create_directories(made->root / "cdn" / "resource");
        // 24 files: 4 KiB, 16 KiB, 64 KiB, 256 KiB, 1 MiB, 4 MiB, four of each.
        for (int i = 0; i < 24; ++i) {
            // The shift grows by two bits per step and wraps after six: i = 7 gives 4096 << 2 = 16
            // KiB, i = 5 gives 4096 << 10 = 4 MiB.
            const std::size_t size = std::size_t{4096} << (2 * (i % 6));
            // Each file repeats its own letter, 'a' to 'x'. Files of equal size would otherwise
            // share an MD5, and so one name on disk.
            std::string bytes(size, static_cast<char>('a' + i));
            const std::string md5 = engine::Md5Hex(bytes);
            std::FILE* out = std::fopen((made->root / "cdn" / "resource" / md5).c_str(), "wb");
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
            // The order is save name, size, MD5; the URL loop below relies on the MD5 being at
            // index 2.
            made->entries.push_back({"f/" + std::to_string(i), std::to_string(size), md5});
            made->bytes += size;
        }
        loopback::CdnOptions options;
        options.content = made->root / "cdn";
        made->cdn = std::make_unique<loopback::Cdn>(options);
        made->cdn->Start();
        std::atexit(&RemoveFiles);
        for (const auto& entry : made->entries) {
            made->urls.push_back(made->cdn->baseUrl(0) + "resource/" + entry[2]);
        }
        return made;
    }();
    return *setup;
}

bool DownloaderRun(MultiFileDownloader& downloader, const fs::path& save) {
    Setup& setup = Files();
    bool ok = false;
    auto list = std::make_shared<DownloadListInfo>(
        "Bench", setup.cdn->baseUrl(0) + "resource", save.string(), setup.entries, nullptr,
        Velmorant::DownloadTool::AllFilesCallback::FromFunctor(
            [&ok](bool success, const callbacks::NullableText&) { ok = success; }, &ok),
        nullptr);
    downloader.StartDownload(list);
    const auto limit = Clock::now() + std::chrono::seconds(60);
    // The time limit turns a stalled download into a failed run; the return value checks IsBusy
    // again to tell that case from a finished one.
    while (downloader.IsBusy() && Clock::now() < limit) {
        engine::FrameLoop::Step(0.016f);
    }
    return ok && !downloader.IsBusy();
}

std::size_t ToFile(char* data, std::size_t size, std::size_t count, void* file) {
    // fwrite returns whole items, so multiplying by size gives bytes. libcurl aborts the transfer
    // when this differs from what it passed in, so a short write counts as a failure.
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

// The reference: one multi handle, five easy handles at a time, each into its own file.
bool ReferenceRun(const fs::path& save) {
    Setup& setup = Files();
    CURLM* multi = curl_multi_init();
    std::deque<std::size_t> queue;
    for (std::size_t i = 0; i < setup.urls.size(); ++i) {
        queue.push_back(i);
    }
    struct Transfer {
        CURL* easy;
        std::FILE* file;
    };
    std::vector<Transfer> running;
    bool ok = true;
    // Needs a non-empty queue, which both callers check first. The transfer it starts stays in
    // running until its completion message is handled.
    const auto add = [&] {
        const std::size_t i = queue.front();
        queue.pop_front();
        const fs::path path = save / ("r" + std::to_string(i));
        Transfer transfer{curl_easy_init(), std::fopen(path.c_str(), "wb")};
        curl_easy_setopt(transfer.easy, CURLOPT_URL, setup.urls[i].c_str());
        curl_easy_setopt(transfer.easy, CURLOPT_PROXY, "");
        curl_easy_setopt(transfer.easy, CURLOPT_WRITEFUNCTION, &ToFile);
        curl_easy_setopt(transfer.easy, CURLOPT_WRITEDATA, transfer.file);
        curl_easy_setopt(transfer.easy, CURLOPT_PRIVATE, transfer.file);
        curl_multi_add_handle(multi, transfer.easy);
        running.push_back(transfer);
    };
    while (running.size() < 5 && !queue.empty()) {
        add();
    }
    int active = 1;
    // Loops on running, not active: active is a count from the last perform and misses transfers
    // added while messages are drained.
    while (!running.empty()) {
        curl_multi_perform(multi, &active);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            // Read before the handle is removed, since removal invalidates the message. One
            // failure makes the whole run false, but the other transfers still finish.
            ok = ok && message->data.result == CURLE_OK;
            for (auto it = running.begin(); it != running.end(); ++it) {
                if (it->easy == message->easy_handle) {
                    // The handle leaves the multi before its cleanup, and the file closes once
                    // nothing can write to it. The erase invalidates the iterator, hence the
                    // immediate break.
                    curl_multi_remove_handle(multi, it->easy);
                    curl_easy_cleanup(it->easy);
                    std::fclose(it->file);
                    running.erase(it);
                    break;
                }
            }
            // One finished transfer makes room for one queued file, so five stay running until the
            // queue is empty.
            if (!queue.empty()) {
                add();
            }
        }
        if (!running.empty()) {
            // Sleeps until a socket is ready or 100 ms pass, instead of spinning.
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
    }
    curl_multi_cleanup(multi);
    return ok;
}

// The library may call this several times while choosing an iteration count, so global state is
// reset at both ends; the served files are kept between calls.
void DownloaderAgainstCurlMulti(benchmark::State& state) {
    engine::Log::SetMainThread(std::this_thread::get_id());
    engine::Log::SetWriter([](engine::LogType, std::string_view) {});
    engine::Runtime::Reset();
    engine::Http::SetBackend(
        std::make_shared<engine::CurlHttpBackend>(engine::CurlHttpBackend::Drive::Worker));
    auto object = engine::SceneObject::Create("GameMain");
    auto* downloader = object->AddComponent<MultiFileDownloader>();
    const fs::path save = Files().root / "save";
    double downloaderSeconds = 0;
    double referenceSeconds = 0;
    for (auto _ : state) {
        // Both sides start each pass with an empty folder, and this work falls outside the timed
        // spans.
        fs::remove_all(save);
        fs::create_directories(save);
        const auto begun = Clock::now();
        const bool downloaderOk = DownloaderRun(*downloader, save);
        const auto between = Clock::now();
        const bool referenceOk = ReferenceRun(save);
        const auto ended = Clock::now();
        if (!downloaderOk || !referenceOk) {
            state.SkipWithError("a transfer failed");
            break;
        }
        downloaderSeconds += std::chrono::duration<double>(between - begun).count();
        referenceSeconds += std::chrono::duration<double>(ended - between).count();
        // Only the downloader's time sets the iteration count and the byte rate; the reference
        // shows up just in the counters.
        state.SetIterationTime(std::chrono::duration<double>(between - begun).count());
    }
    const double iterations =
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    // One pass is 4 * (4 + 16 + 64 + 256 + 1024 + 4096) KiB = 21,840 KiB.
    state.SetBytesProcessed(static_cast<std::int64_t>(Files().bytes * state.iterations()));
    state.counters["downloader_ms"] = downloaderSeconds / iterations * 1e3;
    state.counters["curl_multi_ms"] = referenceSeconds / iterations * 1e3;
    state.counters["ratio"] = referenceSeconds > 0 ? downloaderSeconds / referenceSeconds : 0;
    engine::Runtime::Reset();
    engine::Http::SetBackend(nullptr);
    engine::Dispatcher::Clear();
    engine::Log::SetWriter({});
    fs::remove_all(save);
}

BENCHMARK(DownloaderAgainstCurlMulti)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
