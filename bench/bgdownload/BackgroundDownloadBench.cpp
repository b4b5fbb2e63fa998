// 200 files of 64 KiB from the loopback CDN: through the simulated download library with 2
// workers (behind the real bridge, each file verified and renamed into place), against libcurl's
// multi interface fetching the same URLs into files 2 at a time. Each iteration runs both and
// reports both rates and their ratio (library / reference), so a busy machine slows both alike.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/sdk/DownloadTool.h"
#include "platform/android/Player.h"
#include "platform/android/download/DownloadLibrary.h"
#include "platform/core/Log.h"
#include "platform/crypto/Md5.h"
#include "platform/net/CurlHttpBackend.h"
#include "platform/net/Http.h"
#include "tools/loopback/Cdn.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kFiles = 200;
constexpr std::size_t kSize = 64 * 1024;

// The files served by the CDN and the lists both runs read them from. Each file is stored under
// its MD5, while the library's list line also gives the local name and size, as in
// "b/f0.ab,65536," followed by the MD5.
struct Content {
    fs::path root = fs::temp_directory_path() / ("bgdl-bench-" + std::to_string(::getpid()));
    std::vector<std::string> lines;
    std::vector<std::string> md5s;
    std::unique_ptr<loopback::Cdn> cdn;

    Content() {
        for (int i = 0; i < kFiles; ++i) {
            std::string bytes(kSize, static_cast<char>('a' + i % 26));
            // The fill letter repeats after 26 files, so the first 8 bytes carry a number from
            // 10000000 to 10000199. That makes every file's content, and with it the MD5 used as
            // its name, different, while the length stays 64 KiB.
            bytes.replace(0, 8, std::to_string(10000000 + i));
            const std::string md5 = engine::Md5Hex(bytes);
            fs::create_directories(root / "cdn/android/resource");
            std::ofstream(root / "cdn/android/resource" / md5, std::ios::binary) << bytes;
            lines.push_back("b/f" + std::to_string(i) + ".ab," + std::to_string(kSize) + "," + md5);
            md5s.push_back(md5);
        }
        loopback::CdnOptions options;
        options.content = root / "cdn";
        cdn = std::make_unique<loopback::Cdn>(options);
        cdn->Start();
    }
    ~Content() {
        // The server goes first, so that it is no longer there when its content folder is deleted.
        cdn.reset();
        // The error code overload keeps a failed clean-up from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    std::string Base() const { return cdn->baseUrl(0) + "android/resource"; }
};

// Built on the first call, which writes the 200 files and starts the server. The benchmark makes
// that call before its timed loop, so the set-up is not measured.
Content& Files() {
    static Content content;
    return content;
}

// One run of the library; empty when it ended with 0, else the first failed file's message.
std::string LibraryRun(const fs::path& target) {
    std::mutex mutex;
    std::condition_variable ended;
    // -1 means still running; the wait below ends once the all-task callback stores a result of 0
    // or more.
    int result = -1;
    std::string failure;
    DRNormalTool::DownloadTool::SetSingleTaskCallback(
        DRDownloadCore::SingleTaskDelegate::Base::FromFunctor(
            [&](int r, const callbacks::Str& path, int64_t, const callbacks::Str&,
                const callbacks::Str& msg) {
                // Both callbacks and the waiting thread share result and failure, so each touches
                // them under the mutex. The callbacks hold references to this function's locals,
                // which is why it must not return before the run has ended.
                std::lock_guard lock(mutex);
                if (r != 0 && failure.empty()) {
                    failure = path.str() + ": " + msg.str();
                }
            },
            &failure));
    DRNormalTool::DownloadTool::SetAllTaskCallback(
        DRDownloadCore::AllTaskDelegate::Base::FromFunctor(
            [&](int r, const callbacks::Str&) {
                std::lock_guard lock(mutex);
                result = r;
                // Notifying with the lock held keeps the waiter from returning, and so destroying
                // the condition variable, while notify_all is still using it.
                ended.notify_all();
            },
            &mutex));
    DRNormalTool::DownloadTool::Download(Files().Base(), target.string(), Files().lines);
    std::unique_lock lock(mutex);
    ended.wait(lock, [&] { return result >= 0; });
    // A nonzero result without a message from a single file still has to give a non-empty text,
    // because the caller takes an empty one as success.
    return result == 0 ? std::string() : failure.empty() ? "the run failed" : failure;
}

// curl compares the returned byte count with what it handed over; a short write therefore makes
// the transfer fail with a write error.
size_t ToFile(char* data, size_t size, size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<FILE*>(file)) * size;
}

// The reference: curl's multi interface with 2 transfers in it at a time (the next added as one
// ends), each into its own file. Empty when every transfer succeeded, else the first failure.
std::string ReferenceRun(const fs::path& target) {
    CURLM* multi = curl_multi_init();
    fs::create_directories(target / "b");
    std::vector<CURL*> easies(kFiles, nullptr);
    std::vector<FILE*> files(kFiles, nullptr);
    int next = 0;
    int active = 0;
    // Starts the next file in order. The URL string may die at the end of the call because curl
    // copies it, but the FILE must stay open until the transfer is over.
    const auto add = [&] {
        CURL* easy = curl_easy_init();
        const int i = next++;
        files[i] = std::fopen((target / ("b/f" + std::to_string(i) + ".ab")).c_str(), "wb");
        const std::string url = Files().Base() + "/" + Files().md5s[i];
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, ToFile);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, files[i]);
        curl_multi_add_handle(multi, easy);
        easies[i] = easy;
        ++active;
    };
    while (next < kFiles && active < 2) {
        add();
    }
    std::string failure;
    while (active > 0) {
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            // Without CURLOPT_FAILONERROR a 404 still ends with CURLE_OK, so the status is checked
            // as well; such a failure reads "No error, status 404".
            long status = 0;
            curl_easy_getinfo(message->easy_handle, CURLINFO_RESPONSE_CODE, &status);
            if (failure.empty() && (message->data.result != CURLE_OK || status != 200)) {
                failure = std::string(curl_easy_strerror(message->data.result)) + ", status " +
                          std::to_string(status);
            }
            // Removing the handle invalidates the message, so its result is read before this. A
            // new transfer is added only after the removal, which keeps at most 2 in the multi
            // handle.
            curl_multi_remove_handle(multi, message->easy_handle);
            --active;
            if (next < kFiles) {
                add();
            }
        }
        if (active > 0) {
            // Sleeps until a socket is ready or 100 ms have passed, instead of spinning on
            // curl_multi_perform.
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
    }
    // The loop above carries on after a failure until all files have been tried, so every slot has
    // been filled by now. Closing the files here puts their last buffered writes inside the
    // measured time.
    for (int i = 0; i < kFiles; ++i) {
        curl_easy_cleanup(easies[i]);
        std::fclose(files[i]);
    }
    curl_multi_cleanup(multi);
    return failure;
}

void BM_LibraryAgainstCurlMulti(benchmark::State& state) {
    // Global initialisation comes before the server and the download workers start, since older
    // libcurl versions do not allow it beside other threads.
    curl_global_init(CURL_GLOBAL_DEFAULT);
    engine::Log::SetWriter([](engine::LogType, std::string_view) {});
    engine::Http::SetBackend(std::make_shared<engine::CurlHttpBackend>());
    android::RegisterPlayerClass();
    android::download::DownloadLibrarySettings settings;
    // Matches the 2 transfers that ReferenceRun keeps going.
    settings.workers = 2;
    android::download::RegisterDownloadLibrary(settings);
    const fs::path root = Files().root;
    double libraryRate = 0;
    double referenceRate = 0;
    const double bytes = static_cast<double>(kFiles) * kSize;
    for (auto _ : state) {
        // Both targets are deleted before the clock starts, so neither run finds files left by the
        // iteration before.
        fs::remove_all(root / "lib");
        fs::remove_all(root / "ref");
        auto start = Clock::now();
        const std::string failure = LibraryRun(root / "lib");
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            // SkipWithError does not leave a range-based loop by itself.
            break;
        }
        const double library = std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        const std::string referenceFailure = ReferenceRun(root / "ref");
        if (!referenceFailure.empty()) {
            state.SkipWithError(referenceFailure.c_str());
            break;
        }
        const double reference = std::chrono::duration<double>(Clock::now() - start).count();
        libraryRate += bytes / library;
        referenceRate += bytes / reference;
        // Only the library's time is reported as the iteration time; the reference shows up in the
        // counters alone.
        state.SetIterationTime(library);
    }
    const double n = static_cast<double>(state.iterations());
    if (n > 0) {
        state.counters["library_bytes_per_s"] = libraryRate / n;
        state.counters["curl_multi_bytes_per_s"] = referenceRate / n;
        // Both sums cover the same iterations, so their quotient equals that of the two averages:
        // 300 MB/s against 400 MB/s gives 0.75, and a value above 1 means the library was faster.
        state.counters["ratio"] = libraryRate / referenceRate;
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes * n));
    DRNormalTool::DownloadTool::OnDestroy();
    engine::Http::SetBackend(nullptr);
}
BENCHMARK(BM_LibraryAgainstCurlMulti)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
