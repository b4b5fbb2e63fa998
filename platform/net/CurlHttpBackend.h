// The real HTTP(S) backend over libcurl's multi interface. Transfers run either on a worker
// thread of the backend's own, or in Poll() called once per frame by the frame loop; either way
// completions go where each request's delivery says.
#pragma once

#include <memory>

#include "platform/net/HttpBackend.h"

namespace engine {

class CurlHttpBackend : public HttpBackend {
public:
    enum class Drive { Worker, FramePoll };

    explicit CurlHttpBackend(Drive drive = Drive::Worker);
    // Transfers still running end as Aborted (their completions still run).
    ~CurlHttpBackend() override;
    CurlHttpBackend(const CurlHttpBackend&) = delete;
    CurlHttpBackend& operator=(const CurlHttpBackend&) = delete;

    void Start(std::shared_ptr<HttpTransfer> transfer) override;
    // FramePoll: advances every transfer without waiting; call it from one thread only.
    void Poll() override;
    HttpResult Fetch(const HttpRequestOptions& options) override;

    struct Engine;

private:
    Drive drive_;
    std::shared_ptr<Engine> engine_;
};

}  // namespace engine
