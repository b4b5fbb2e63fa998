// One request in flight, shared by the caller and the backend that carries it out. Progress is
// readable from any thread; the completion runs exactly once, where the options' delivery says.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/net/HttpTypes.h"

namespace engine {

class HttpTransfer : public std::enable_shared_from_this<HttpTransfer> {
public:
    using Completion = std::function<void(HttpResult result)>;

    HttpTransfer(HttpRequestOptions options, Completion completion);
    HttpTransfer(const HttpTransfer&) = delete;
    HttpTransfer& operator=(const HttpTransfer&) = delete;

    const HttpRequestOptions& options() const { return options_; }

    std::uint64_t downloadedBytes() const { return downloaded_; }
    // -1 while the body's size is unknown.
    std::int64_t expectedBytes() const { return expected_; }
    // Share of the expected bytes received (0 while unknown), 1 once finished successfully.
    float downloadProgress() const;
    std::uint64_t uploadedBytes() const { return uploaded_; }
    bool isDone() const { return done_; }

    // Any thread. The transfer ends with outcome Aborted unless it has already finished; its
    // completion still runs.
    void Abort();
    bool abortRequested() const { return abortRequested_; }

    // Backend side. The notifier is called (on the aborting thread) after an abort request.
    void SetAbortNotifier(std::function<void()> notifier);
    void ReportProgress(std::uint64_t downloaded, std::int64_t expected, std::uint64_t uploaded);
    // The first call records the end and delivers the completion; later calls return false.
    bool Finish(HttpResult result);

private:
    HttpRequestOptions options_;
    Completion completion_;
    std::mutex notifierMutex_;  // guards notifier_
    std::function<void()> notifier_;
    std::atomic<std::uint64_t> downloaded_{0};
    std::atomic<std::int64_t> expected_{-1};
    std::atomic<std::uint64_t> uploaded_{0};
    std::atomic<bool> abortRequested_{false};
    std::atomic<bool> finishing_{false};
    std::atomic<bool> done_{false};
    std::atomic<bool> succeeded_{false};
};

}  // namespace engine
