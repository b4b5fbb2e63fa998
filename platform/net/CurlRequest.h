// Private to platform/net: one libcurl easy handle set up from request options, with its body
// sink and the response head, used by the multi loop and by blocking fetches alike.
#pragma once

#include <curl/curl.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/CurlHttpBackend.h"
#include "platform/net/HttpInternal.h"
#include "platform/net/HttpTransfer.h"

namespace engine {

class CurlRequest {
public:
    using Clock = std::chrono::steady_clock;

    // `transfer` may be null (a blocking fetch); then no progress is reported and nothing can
    // abort it. `options` must outlive the request. The stall clock starts here.
    CurlRequest(const HttpRequestOptions& options, std::shared_ptr<HttpTransfer> transfer,
                const CurlHttpSettings& settings);
    ~CurlRequest();
    CurlRequest(const CurlRequest&) = delete;
    CurlRequest& operator=(const CurlRequest&) = delete;

    // Empty when the handle is ready to run; else why it cannot (the request then fails with
    // it as a connection error without running).
    const std::string& setupError() const { return setupError_; }
    // The handle can be added to a multi handle or performed.
    bool ready() const { return easy_ != nullptr && setupError_.empty() && !sink_.failed(); }
    CURL* easy() const { return easy_; }
    const std::shared_ptr<HttpTransfer>& transfer() const { return transfer_; }

    // When the request ends as a time-out unless another byte arrives first; none without a
    // stall limit. Driving thread only, like the callbacks that move it.
    std::optional<Clock::time_point> stallDeadline() const;

    // The result once libcurl reported `code` for the handle.
    HttpResult Result(CURLcode code);
    // The result of a request taken off its handle because its stall limit passed.
    HttpResult ResultStalled();
    // The result of a request that never ran, or was aborted from outside the handle.
    HttpResult ResultWithout(bool aborted);

private:
    static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* self);
    static std::size_t OnUpload(char* data, std::size_t size, std::size_t count, void* self);
    static int OnProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded,
                          curl_off_t uploadTotal, curl_off_t uploaded);
    void SetUp(const CurlHttpSettings& settings);
    void Received() { lastReceived_ = Clock::now(); }
    bool Stalled() const;

    const HttpRequestOptions& options_;
    std::shared_ptr<HttpTransfer> transfer_;
    CURL* easy_ = nullptr;
    curl_slist* headerList_ = nullptr;
    std::string url_;
    std::string setupError_;
    http_internal::DownloadSink sink_;
    http_internal::ResponseHead head_;
    std::size_t headerBytes_ = 0;
    std::size_t uploadOffset_ = 0;  // bytes of an in-memory PUT body handed to libcurl
    bool headersTooLarge_ = false;
    Clock::time_point lastReceived_ = Clock::now();
    bool stalled_ = false;
    char errorBuffer_[CURL_ERROR_SIZE] = {};
};

// libcurl's process-wide set-up, done once before the first handle.
void EnsureCurlInitialized();

}  // namespace engine
