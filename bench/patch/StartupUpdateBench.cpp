// The first start-up update through the real program: the demo package, whose gateway list names
// a loopback gateway, and the demo's newer CDN content with 100 more files of the default group
// (16 KiB to 1 MiB, about 28 MiB), on two loopback CDN hosts. Each iteration runs the program on a
// fresh data folder through the launch path (the concurrent downloader) and through the
// background path (the simulated download library, chosen by the reply's "dTag-1"), then
// libcurl's multi interface fetching the same 104 files 5 at a time into files. A program run is
// timed from the answer to the size question to the update's completion line, so the program's
// start and the scripts stay out; the ratios (path / reference) are printed per iteration and as
// counters, so a busy machine slows all three alike.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "host/patch/version/LocaleStrings.h"
#include "platform/core/Log.h"
#include "platform/crypto/Md5.h"
#include "tools/loopback/DemoServers.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kFiles = 100;
constexpr const char* kDefaultList = "android/hash/$DEFAULT_RES$1$0$6";

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::map<std::string, std::string> Md5ByPath(const std::string& list) {
    std::map<std::string, std::string> lines;
    std::istringstream in(list);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines[line.substr(0, line.find(','))] = line;
        }
    }
    return lines;
}

struct Setup {
    fs::path root = fs::temp_directory_path() / ("startup-update-bench-" + std::to_string(::getpid()));
    std::unique_ptr<loopback::DemoServers> servers;
    std::vector<std::string> md5s;  // every file a first update fetches
    std::size_t bytes = 0;
};

Setup& Content();

void RemoveContent() {
    Content().servers.reset();
    std::error_code ignored;
    fs::remove_all(Content().root, ignored);
}

// The package copy, the content folder with the extra files, the servers, the gateway list.
Setup& Content() {
    static Setup* setup = [] {
        auto* made = new Setup;
        fs::remove_all(made->root);
        fs::create_directories(made->root);
        const fs::path built = fs::path(GAMEHOST_DEMO_PACKAGE).parent_path();
        fs::copy(GAMEHOST_DEMO_PACKAGE, made->root / "package", fs::copy_options::recursive);
        fs::copy(built / "cdn", made->root / "cdn", fs::copy_options::recursive);
        auto lines = Md5ByPath(Read(made->root / "cdn" / kDefaultList));
        for (int i = 0; i < kFiles; ++i) {
            const std::size_t size = std::size_t{16 * 1024} << (i % 7);
            std::string bytes(size, static_cast<char>('a' + i % 26));
            bytes.replace(0, 8, std::to_string(10000000 + i));
            const std::string md5 = engine::Md5Hex(bytes);
            Write(made->root / "cdn/android/resource" / md5, bytes);
            char path[32];
            std::snprintf(path, sizeof path, "bench/file-%03d", i);
            lines[path] = std::string(path) + "," + std::to_string(size) + "," + md5;
        }
        std::string list;
        for (const auto& [path, line] : lines) {
            list += line + "\n";
        }
        Write(made->root / "cdn" / kDefaultList, list);
        // What the first update fetches: every server line the package does not ship as is.
        for (const auto& [listName, server] :
             {std::pair{"hashes.csv", Read(made->root / "cdn" / kDefaultList)},
              std::pair{"hashes-painting.csv", Read(made->root / "cdn/android/hash/$PAINTING$4")}}) {
            const auto shipped = Md5ByPath(Read(made->root / "package/assets" / listName));
            for (const auto& [path, line] : Md5ByPath(server)) {
                const auto found = shipped.find(path);
                if (found == shipped.end() || found->second != line) {
                    made->md5s.push_back(line.substr(line.rfind(',') + 1));
                    made->bytes += std::stoull(line.substr(line.find(',') + 1));
                }
            }
        }
        made->servers = std::make_unique<loopback::DemoServers>(made->root / "cdn");
        Write(made->root / "package/assets/ServerInfo",
              "loopback;127.0.0.1;" + std::to_string(made->servers->gateway().port()) + "\n");
        std::atexit(&RemoveContent);
        return made;
    }();
    return *setup;
}

// One program run on a fresh data folder: the seconds from the answer to the size question to
// the update's completion line, or none when the run did not get there or failed.
std::optional<double> TimedUpdate(const fs::path& data) {
    const auto& texts = Translation::Locale();
    const std::string question =
        "dialog: " + texts.VersionMgr_256.substr(0, texts.VersionMgr_256.find("{0}"));
    const std::string done = "progress: " + texts.VersionMgr_324_1;
    int pipes[2];
    if (::pipe(pipes) != 0) {
        return std::nullopt;
    }
    const std::string package = (Content().root / "package").string();
    const std::string folder = data.string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipes[1], 1);
        // The host's log lines (standard error) are not read here.
        const int none = ::open("/dev/null", O_WRONLY);
        ::dup2(none, 2);
        ::close(pipes[0]);
        ::close(pipes[1]);
        ::execl(GAMEHOST_EXE, GAMEHOST_EXE, "--package", package.c_str(), "--data",
                folder.c_str(), "--auto-confirm", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipes[1]);
    std::optional<Clock::time_point> answered, completed;
    bool asked = false;
    std::string pending;
    char buffer[4096];
    const auto limit = Clock::now() + std::chrono::seconds(120);
    while (Clock::now() < limit) {
        pollfd fd{pipes[0], POLLIN, 0};
        if (::poll(&fd, 1, 1000) <= 0) {
            continue;
        }
        const ssize_t n = ::read(pipes[0], buffer, sizeof buffer);
        if (n <= 0) {
            break;
        }
        const auto now = Clock::now();
        pending.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (line.starts_with(question)) {
                asked = true;
            } else if (asked && !answered && line == "answer: confirm") {
                answered = now;
            } else if (answered && !completed && line == done) {
                completed = now;
            }
        }
    }
    ::close(pipes[0]);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!answered || !completed) {
        return std::nullopt;
    }
    return std::chrono::duration<double>(*completed - *answered).count();
}

std::size_t ToFile(char* data, std::size_t size, std::size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

// The reference: one multi handle, five easy handles at a time, each into its own file.
bool ReferenceRun(const fs::path& save) {
    const Setup& setup = Content();
    const std::string base = setup.servers->cdn().baseUrl(0) + "android/resource/";
    CURLM* multi = curl_multi_init();
    std::deque<std::size_t> queue;
    for (std::size_t i = 0; i < setup.md5s.size(); ++i) {
        queue.push_back(i);
    }
    struct Transfer {
        CURL* easy;
        std::FILE* file;
        std::string url;
    };
    std::vector<std::unique_ptr<Transfer>> running;
    bool ok = true;
    const auto add = [&] {
        const std::size_t i = queue.front();
        queue.pop_front();
        auto transfer = std::make_unique<Transfer>(
            Transfer{curl_easy_init(), std::fopen((save / setup.md5s[i]).c_str(), "wb"),
                     base + setup.md5s[i]});
        curl_easy_setopt(transfer->easy, CURLOPT_URL, transfer->url.c_str());
        curl_easy_setopt(transfer->easy, CURLOPT_PROXY, "");
        curl_easy_setopt(transfer->easy, CURLOPT_WRITEFUNCTION, &ToFile);
        curl_easy_setopt(transfer->easy, CURLOPT_WRITEDATA, transfer->file);
        curl_multi_add_handle(multi, transfer->easy);
        running.push_back(std::move(transfer));
    };
    while (running.size() < 5 && !queue.empty()) {
        add();
    }
    int active = 1;
    while (!running.empty()) {
        curl_multi_perform(multi, &active);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            ok = ok && message->data.result == CURLE_OK;
            const auto it = std::find_if(running.begin(), running.end(), [&](const auto& t) {
                return t->easy == message->easy_handle;
            });
            if (it != running.end()) {
                curl_multi_remove_handle(multi, (*it)->easy);
                curl_easy_cleanup((*it)->easy);
                std::fclose((*it)->file);
                running.erase(it);
            }
            if (!queue.empty()) {
                add();
            }
        }
        if (!running.empty()) {
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
    }
    curl_multi_cleanup(multi);
    return ok;
}

void FirstUpdateAgainstCurlMulti(benchmark::State& state) {
    engine::Log::SetWriter([](engine::LogType, std::string_view) {});
    Setup& setup = Content();
    const auto launchReply = setup.servers->reply();
    auto backgroundReply = launchReply;
    backgroundReply.add_version("dTag-1");
    double launchSeconds = 0, backgroundSeconds = 0, referenceSeconds = 0;
    int iteration = 0;
    for (auto _ : state) {
        const fs::path data = setup.root / ("data-" + std::to_string(iteration++));
        setup.servers->gateway().SetReply(launchReply);
        fs::remove_all(data);
        const auto launch = TimedUpdate(data / "launch");
        setup.servers->gateway().SetReply(backgroundReply);
        const auto background = TimedUpdate(data / "background");
        fs::create_directories(data / "curl");
        const auto begun = Clock::now();
        const bool referenceOk = ReferenceRun(data / "curl");
        const double reference = std::chrono::duration<double>(Clock::now() - begun).count();
        fs::remove_all(data);
        if (!launch || !background || !referenceOk) {
            state.SkipWithError("a run did not finish its update");
            break;
        }
        launchSeconds += *launch;
        backgroundSeconds += *background;
        referenceSeconds += reference;
        state.SetIterationTime(*launch);
        std::printf("launch %.0f ms (%.2f x curl), background %.0f ms (%.2f x curl), curl multi "
                    "%.0f ms\n",
                    *launch * 1e3, *launch / reference, *background * 1e3, *background / reference,
                    reference * 1e3);
    }
    const double iterations =
        static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
    state.SetBytesProcessed(static_cast<std::int64_t>(setup.bytes * state.iterations()));
    state.counters["files"] = static_cast<double>(setup.md5s.size());
    state.counters["launch_ms"] = launchSeconds / iterations * 1e3;
    state.counters["background_ms"] = backgroundSeconds / iterations * 1e3;
    state.counters["curl_multi_ms"] = referenceSeconds / iterations * 1e3;
    state.counters["launch_ratio"] = referenceSeconds > 0 ? launchSeconds / referenceSeconds : 0;
    state.counters["background_ratio"] =
        referenceSeconds > 0 ? backgroundSeconds / referenceSeconds : 0;
    engine::Log::SetWriter({});
}

BENCHMARK(FirstUpdateAgainstCurlMulti)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
