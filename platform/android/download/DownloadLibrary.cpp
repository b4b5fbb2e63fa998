/*
 * Downloads lists of files in the background and reports how they went. A download call parses its
 * list into a run and queues it; worker threads, started with the first run, take files from the
 * front run, fetch each under its MD5 name into a temporary file, check it and rename it into
 * place. A finished file leads to SingleTaskEnd and Progress reports, and AllTaskEnd closes the
 * run before the next one starts. Reports go to the registered proxy or out as text messages, with
 * mutex_ released. Destroy silences them, aborts transfers and joins the workers; a later download
 * starts new ones.
 */
#include "platform/android/download/DownloadLibrary.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "platform/android/Java.h"
#include "platform/android/TextMessages.h"
#include "platform/assets/RelativePath.h"
#include "platform/core/Checkpoint.h"
#include "platform/crypto/Md5.h"
#include "platform/net/Http.h"

namespace android::download {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kDone = 0;
constexpr int kFailed = 1;

// One handed line. Only lines whose path is confined and whose MD5 is 32 hex digits are requested.
struct FileJob {
    std::string path;
    int64_t size = 0;
    std::string md5;
    std::string refused;  // why the line is never requested; empty: it is
};

// Shared by the queue and the workers. The URL, root and files don't change once the run is
// queued, so workers read them unlocked; the counters, flags and active set need the library's
// mutex_.
struct Run {
    std::string baseUrl;
    fs::path root;
    std::vector<FileJob> files;
    size_t next = 0;      // first file no worker has taken
    size_t finished = 0;  // files reported
    // done + failed equals finished whenever mutex_ is free.
    int done = 0;
    int failed = 0;
    // Sum of the listed sizes of the files placed, not of bytes received.
    uint64_t finishedBytes = 0;
    bool cancelled = false;
    bool ended = false;
    Clock::time_point started = Clock::now();
    Clock::time_point lastProgress{};
    // Transfers in flight: Cancel aborts them, and Progress adds the bytes they have so far.
    std::set<std::shared_ptr<engine::HttpTransfer>> active;
};

// Takes both letter cases. The text becomes the last part of the request URL, so nothing but hex
// digits may pass.
bool IsHex32(const std::string& text) {
    return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
           });
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Cuts a line into path, size and MD5 at the commas, so a path can't contain one, and whatever
// follows a third comma is ignored. A bad line still becomes a job, with its reason in refused, so
// it is counted and reported like the others.
FileJob ParseLine(const std::string& line) {
    FileJob job;
    std::vector<std::string> fields;
    size_t start = 0;
    while (fields.size() < 3) {
        const size_t comma = line.find(',', start);
        // With no further comma the count is npos, and substr takes the rest of the line.
        fields.push_back(line.substr(start, comma == std::string::npos ? comma : comma - start));
        if (comma == std::string::npos) {
            break;
        }
        start = comma + 1;
    }
    job.path = fields[0];
    if (fields.size() < 3) {
        job.refused = "line has fewer than three fields";
        return job;
    }
    job.md5 = fields[2];
    try {
        size_t used = 0;
        job.size = std::stoll(fields[1], &used);
        // stoll stops at the first character that can't belong to the number: for "12x" used is 2
        // but the field has 3 characters, so the size is refused. Text without digits or out of
        // range throws instead.
        if (used != fields[1].size() || job.size < 0) {
            job.refused = "bad size";
        }
    } catch (const std::exception&) {
        job.size = 0;
        job.refused = "bad size";
    }
    // A bad path or MD5 replaces "bad size" as the reason when both apply.
    if (!engine::IsConfinedRelativePath(job.path)) {
        job.refused = "path leaves the root folder";
    } else if (!IsHex32(job.md5)) {
        job.refused = "bad md5";
    }
    return job;
}

// Divides by 1024 until the value fits its unit, stopping at GB/s: 3145728 bytes in 2 seconds are
// 1572864 per second, then 1536, then 1.5, which gives "1.5MB/s". Zero seconds gives "0.0B/s"
// instead of a division by zero.
std::string SpeedText(uint64_t bytes, double seconds) {
    const double perSecond = seconds > 0 ? static_cast<double>(bytes) / seconds : 0;
    const char* units[] = {"B/s", "KB/s", "MB/s", "GB/s"};
    double value = perSecond;
    int unit = 0;
    while (value >= 1024 && unit < 3) {
        value /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%s", value, units[unit]);
    return text;
}

// The library's singleton. Its state sits under mutex_; reports are made outside it.
class DownloadApi : public JavaObject {
public:
    explicit DownloadApi(DownloadLibrarySettings settings)
        : JavaObject(kApiClass), settings_(std::move(settings)) {}
    // The workers hold a bare this, so they have to be joined before the members go.
    ~DownloadApi() override { Destroy(); }

protected:
    JavaValue Invoke(const std::string& method, const JavaArgs& args) override {
        if (method == kRegisterMethod) {
            std::lock_guard lock(mutex_);
            proxy_ = JavaArg<std::shared_ptr<JavaProxy>>(args, 0, kRegisterMethod);
        } else if (method == "download") {
            StartRun(args);
        } else if (method == "cancelDownload") {
            Cancel();
        } else if (method == "pauseDownload" || method == "onPause") {
            // Pausing keeps workers from taking further files; transfers already running go on.
            SetPaused(true);
        } else if (method == "onResume") {
            SetPaused(false);
        } else if (method == "setSpeedMode") {
            std::lock_guard lock(mutex_);
            speedMode_ = JavaArg<bool>(args, 0, "setSpeedMode");
        } else if (method == "onDestroy") {
            Destroy();
        } else {
            return JavaObject::Invoke(method, args);
        }
        return {};
    }

private:
    // The list comes as the path of a text file or as the lines themselves. It is read and parsed
    // before the run is queued, so a missing file throws with the library unchanged.
    void StartRun(const JavaArgs& args) {
        auto run = std::make_shared<Run>();
        run->baseUrl = JavaArg<std::string>(args, 1, "download");
        run->root = JavaArg<std::string>(args, 2, "download");
        std::vector<std::string> lines;
        if (args.size() > 3 && std::holds_alternative<std::string>(args[3])) {
            lines = ReadListFile(std::get<std::string>(args[3]));
        } else {
            lines = JavaArg<std::vector<std::string>>(args, 3, "download");
        }
        for (const std::string& line : lines) {
            run->files.push_back(ParseLine(line));
        }
        std::lock_guard lock(mutex_);
        runs_.push_back(std::move(run));
        // The pool is kept between runs. An empty workers_ means the first download or one after
        // Destroy, which left stopping_ true. At least one worker starts, even for a setting of 0
        // or less.
        if (workers_.empty()) {
            stopping_ = false;
            for (int i = 0; i < std::max(1, settings_.workers); ++i) {
                workers_.emplace_back([this] { WorkerLoop(); });
            }
        }
        wake_.notify_all();
    }

    // The file is opened as binary, so line ends are handled here: one trailing '\r' is cut, and
    // blank lines are dropped.
    static std::vector<std::string> ReadListFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            throw JavaException("java.io.FileNotFoundException", path);
        }
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            if (!line.empty()) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    // Marks every queued run, not just the first. Unless the library is stopping, files not yet
    // taken still pass through the workers and are reported as failed, so a cancelled run gets its
    // AllTaskEnd too.
    void Cancel() {
        std::vector<std::shared_ptr<engine::HttpTransfer>> aborting;
        {
            std::lock_guard lock(mutex_);
            for (auto& run : runs_) {
                run->cancelled = true;
                aborting.insert(aborting.end(), run->active.begin(), run->active.end());
            }
            wake_.notify_all();
        }
        // Works on copied pointers with the lock released: workers need mutex_ to take their
        // transfers out of active, and the copies stay valid after they do.
        for (auto& transfer : aborting) {
            transfer->Abort();
        }
    }

    void SetPaused(bool paused) {
        std::lock_guard lock(mutex_);
        paused_ = paused;
        wake_.notify_all();
    }

    // stopping_ and silent_ are raised before Cancel, so aborted transfers end without reports and
    // their workers leave the loop instead of taking more files. The threads are swapped out and
    // joined unlocked because they need mutex_ to finish. A second call finds none to join.
    void Destroy() {
        std::vector<std::thread> workers;
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            silent_ = true;
            workers.swap(workers_);
            wake_.notify_all();
        }
        Cancel();
        for (auto& worker : workers) {
            worker.join();
        }
        std::lock_guard lock(mutex_);
        runs_.clear();
        silent_ = false;
        paused_ = false;
    }

    // Work for a worker (lock held): the first run has a file to take (not while paused, unless
    // the run is cancelled and its files only need their failure reports), or every file of it
    // has been reported and its end has not.
    bool HasWork() const {
        if (runs_.empty()) {
            return false;
        }
        const Run& run = *runs_.front();
        if (run.next < run.files.size()) {
            return !paused_ || run.cancelled;
        }
        // For an empty list both numbers are 0, which makes its end the one piece of work it has.
        return run.finished == run.files.size() && !run.ended;
    }

    // Takes the next file of the first run and reports it; ends a run whose list is empty.
    void WorkerLoop() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [&] { return stopping_ || HasWork(); });
            if (stopping_) {
                return;
            }
            // This copy keeps the run alive after another worker has popped it from the queue.
            std::shared_ptr<Run> run = runs_.front();
            if (run->next >= run->files.size()) {
                EndRun(lock, run);
                continue;
            }
            // Advancing next under the lock gives each file to one worker.
            const size_t index = run->next++;
            lock.unlock();
            FileResult(run, index, Transfer(run, run->files[index]));
            lock.lock();
        }
    }

    struct Outcome {
        int result = kFailed;
        std::string message;
    };

    // Blocks the worker until the file is placed or has failed. The target is touched by the final
    // rename alone, so a broken or aborted download does not replace a file already there.
    Outcome Transfer(const std::shared_ptr<Run>& run, const FileJob& job) {
        if (!job.refused.empty()) {
            return {kFailed, job.refused};
        }
        const fs::path target = run->root / job.path;
        fs::path temporary = target;
        // Appends to the name, "a.bin" to "a.bin.tmp", in the same folder, so the rename stays
        // within one directory.
        temporary += ".tmp";
        // The file is asked for by its MD5; the listed path does not appear in the URL. A slash is
        // added when baseUrl lacks one.
        engine::HttpRequestOptions options = engine::HttpRequestOptions::Get(
            run->baseUrl.ends_with('/') ? run->baseUrl + job.md5 : run->baseUrl + "/" + job.md5);
        options.downloadFile = temporary;
        options.stallLimit = settings_.stallLimit;
        options.delivery = engine::HttpDelivery::Worker;
        // Lets this thread wait for a result that arrives through a callback. It is shared because
        // a promise can't be copied along with the callback.
        auto promise = std::make_shared<std::promise<engine::HttpResult>>();
        auto finished = promise->get_future();
        auto transfer = std::make_shared<engine::HttpTransfer>(
            options, [promise](engine::HttpResult result) { promise->set_value(std::move(result)); });
        {
            std::lock_guard lock(mutex_);
            // Check and insert share one lock: either Cancel finds the transfer in active, or its
            // flag is seen here and nothing starts.
            if (run->cancelled || stopping_) {
                return {kFailed, "cancelled"};
            }
            run->active.insert(transfer);
        }
        engine::Http::backend()->Start(transfer);
        // Wakes every 50 ms to offer a Progress report; MaybeProgress drops those that come before
        // progressInterval has passed.
        while (finished.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            MaybeProgress(run, false);
        }
        engine::HttpResult result = finished.get();
        {
            std::lock_guard lock(mutex_);
            // Taken out before FileResult adds the file to finishedBytes, so Progress does not
            // count it twice.
            run->active.erase(transfer);
        }
        std::error_code ignored;
        if (!result.succeeded()) {
            fs::remove(temporary, ignored);
            return {kFailed, result.outcome == engine::HttpOutcome::Aborted ? "cancelled"
                                                                             : result.error};
        }
        try {
            // Both sides are lowered because the list may spell its hex digits in capitals.
            if (Lower(engine::Md5OfFile(temporary.string()).md5) != Lower(job.md5)) {
                fs::remove(temporary, ignored);
                return {kFailed, "md5 mismatch"};
            }
        } catch (const std::exception& error) {
            fs::remove(temporary, ignored);
            return {kFailed, error.what()};
        }
        std::error_code renamed;
        fs::rename(temporary, target, renamed);
        if (renamed) {
            fs::remove(temporary, ignored);
            return {kFailed, renamed.message()};
        }
        engine::Checkpoint(engine::checkpoint::kBgLibraryPlaced);
        return {kDone, {}};
    }

    // finished goes up after the SingleTaskEnd report, which is what lets finished == files.size()
    // mean that the whole list was reported. The text form repeats the arguments in order; on
    // success it ends with a comma, as the message is empty.
    void FileResult(const std::shared_ptr<Run>& run, size_t index, const Outcome& outcome) {
        const FileJob& job = run->files[index];
        Report("SingleTaskEnd",
               {outcome.result, job.path, job.size, job.md5, outcome.message},
               std::to_string(outcome.result) + "," + job.path + "," + std::to_string(job.size) +
                   "," + job.md5 + "," + outcome.message);
        std::unique_lock lock(mutex_);
        ++run->finished;
        if (outcome.result == kDone) {
            ++run->done;
            // The size can't be negative here: ParseLine refuses such a line, so it never reaches
            // kDone.
            run->finishedBytes += static_cast<uint64_t>(job.size);
        } else {
            ++run->failed;
        }
        lock.unlock();
        MaybeProgress(run, true);
        lock.lock();
        if (run->finished == run->files.size()) {
            EndRun(lock, run);
        }
    }

    // Called with the lock held; reports the end once, after every file report of the run.
    void EndRun(std::unique_lock<std::mutex>& lock, const std::shared_ptr<Run>& run) {
        if (run->ended) {
            return;
        }
        // Set before the lock is released for the report, so another worker that also finds the
        // count complete returns above.
        run->ended = true;
        const bool ok = run->failed == 0 && !run->cancelled;
        // Cancelling outweighs the count; otherwise two failures give "2 file(s) failed".
        const std::string message =
            ok ? std::string()
               : run->cancelled ? "cancelled" : std::to_string(run->failed) + " file(s) failed";
        lock.unlock();
        Report("AllTaskEnd", {ok ? kDone : kFailed, message},
               std::to_string(ok ? kDone : kFailed) + "," + message);
        lock.lock();
        // The run leaves the queue after its AllTaskEnd report, so files of the next run are not
        // taken before that.
        if (!runs_.empty() && runs_.front() == run) {
            runs_.pop_front();
        }
        wake_.notify_all();
    }

    void MaybeProgress(const std::shared_ptr<Run>& run, bool fileEnded) {
        // Workers count and send one at a time, so reports go out in the order they were counted
        // and the last one shows every finished file (a worker that counted before another's file
        // ended could otherwise send its smaller total last). Recursive: a report's receiver may
        // call back into the library on the same thread.
        std::lock_guard progressOrder(progressOrder_);
        std::unique_lock lock(mutex_);
        const auto now = Clock::now();
        // The end of a file is reported whatever the interval, and it also restarts the interval.
        if (!fileEnded && now - run->lastProgress < settings_.progressInterval) {
            return;
        }
        run->lastProgress = now;
        uint64_t bytes = run->finishedBytes;
        for (const auto& transfer : run->active) {
            bytes += transfer->downloadedBytes();
        }
        const auto total = static_cast<int32_t>(run->files.size());
        const int32_t done = run->done;
        const int32_t failed = run->failed;
        // Counted from the download call, so the speed is an average that includes time spent
        // queued or paused.
        const double seconds = std::chrono::duration<double>(now - run->started).count();
        lock.unlock();
        const std::string speed = SpeedText(bytes, seconds);
        // As text, 1536 bytes after one second with 4 files, 2 done and 1 failed give
        // "1536,4,2,1,1.5KB/s".
        Report("Progress", {static_cast<int64_t>(bytes), total, done, failed, speed},
               std::to_string(bytes) + "," + std::to_string(total) + "," + std::to_string(done) +
                   "," + std::to_string(failed) + "," + speed);
    }

    // Call it without mutex_, which it locks to read silent_ and proxy_. With textMessages on, the
    // proxy is not called at all.
    void Report(const std::string& method, JavaArgs args, const std::string& text) {
        std::shared_ptr<JavaProxy> proxy;
        {
            std::lock_guard lock(mutex_);
            if (silent_) {
                return;
            }
            proxy = proxy_;
        }
        if (settings_.textMessages) {
            TextMessages::Send(settings_.receiverObject, method, text);
            return;
        }
        if (proxy) {
            try {
                proxy->Call(method, args);
            } catch (const JavaException&) {
                // The host's failure stays on the host's side; the run goes on.
            }
        }
    }

    const DownloadLibrarySettings settings_;
    std::mutex mutex_;
    // Taken before mutex_, not while holding it; mixing the two orders could deadlock two workers.
    std::recursive_mutex progressOrder_;
    std::condition_variable wake_;
    std::shared_ptr<JavaProxy> proxy_;
    std::deque<std::shared_ptr<Run>> runs_;  // the first is running; the others wait for it
    std::vector<std::thread> workers_;
    bool paused_ = false;
    bool stopping_ = false;
    bool silent_ = false;  // onDestroy: no report any more
    bool speedMode_ = false;
};

class ApiClass : public SimulatedJavaClass {
public:
    // The singleton is made with the class, so its settings are fixed at registration; it has no
    // threads until the first download.
    explicit ApiClass(DownloadLibrarySettings settings)
        : api_(std::make_shared<DownloadApi>(std::move(settings))) {}

    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override {
        if (method == "getInstance") {
            return std::static_pointer_cast<JavaObject>(api_);
        }
        return SimulatedJavaClass::CallStatic(method, args);
    }

private:
    std::shared_ptr<DownloadApi> api_;
};

}  // namespace

void RegisterDownloadLibrary(DownloadLibrarySettings settings) {
    JavaClass::Register(kApiClass, std::make_shared<ApiClass>(std::move(settings)));
}

}  // namespace android::download
