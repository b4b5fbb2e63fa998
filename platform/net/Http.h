// The process's HTTP service: the backend every request goes through, and shortcuts for it.
#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/net/HttpBackend.h"

namespace engine {

class Http {
public:
    // The backend in use; the libcurl backend on its own worker thread unless one was set.
    static std::shared_ptr<HttpBackend> backend();
    // Thread-safe; requests already started stay with their backend. Empty: back to the
    // default on next use.
    static void SetBackend(std::shared_ptr<HttpBackend> backend);

    static std::shared_ptr<HttpTransfer> Start(HttpRequestOptions options,
                                               HttpTransfer::Completion completion);
    // Blocking.
    static HttpResult Fetch(const HttpRequestOptions& options);
    static HttpResult Get(std::string url, std::chrono::milliseconds timeout = {});
    // The per-frame step of a frame-driven backend (see CurlHttpBackend::Drive).
    static void Poll();
};

}  // namespace engine
