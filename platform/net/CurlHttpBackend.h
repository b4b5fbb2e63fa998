// The real HTTP(S) backend over libcurl's multi interface. Transfers run either on a worker
// thread of the backend's own, or in Poll() called once per frame by the frame loop; either way
// completions go where each request's delivery says.
#pragma once

#include <filesystem>
#include <memory>

#include "platform/net/HttpBackend.h"

namespace engine {

// What the client applies to every request it carries.
struct CurlHttpSettings {
    // Empty: the system's CA store. Otherwise one PEM file whose certificates replace that
    // store. Peer and host-name checks stay on either way; nothing turns them off.
    std::filesystem::path caFile;
};

class CurlHttpBackend : public HttpBackend {
public:
    enum class Drive { Worker, FramePoll };

    explicit CurlHttpBackend(Drive drive = Drive::Worker, CurlHttpSettings settings = {});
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
    CurlHttpSettings settings_;
    std::shared_ptr<Engine> engine_;
};

}  // namespace engine
