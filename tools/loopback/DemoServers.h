// The servers of `gamehost --demo`: a gateway on 127.0.0.1 and a CDN of two hosts (127.0.0.1
// with mount "/", 127.0.0.2 with "/cdn/"), on ephemeral ports, serving one content folder. The
// gateway's reply carries the folder index's version entries and the two hosts' addresses. They
// stop when the object goes.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "tools/loopback/Cdn.h"
#include "tools/loopback/Gateway.h"

namespace loopback {

class DemoServers {
public:
    // Starts both and logs the three addresses (engine log, info). A content folder or index
    // that is missing or unreadable is logged as a warning and the CDN serves nothing. Throws
    // std::runtime_error when a port cannot be bound.
    explicit DemoServers(const std::filesystem::path& content);
    ~DemoServers();
    DemoServers(const DemoServers&) = delete;
    DemoServers& operator=(const DemoServers&) = delete;

    Gateway& gateway() { return *gateway_; }
    Cdn& cdn() { return *cdn_; }
    const p10::sc_10801& reply() const { return reply_; }
    // False when the folder's index could not be read (the CDN serves nothing then).
    bool hasContent() const { return hasContent_; }

    void Stop();

private:
    std::unique_ptr<Cdn> cdn_;
    std::unique_ptr<Gateway> gateway_;
    p10::sc_10801 reply_;
    bool hasContent_ = false;
};

}  // namespace loopback
