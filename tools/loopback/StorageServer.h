// The loopback storage server: the object requests of the S3 REST protocol (PUT, HEAD, GET and
// DELETE of "/" + bucket + "/" + key, path style) over objects kept in memory, each request's
// signature checked with the storage client's own signer against the configured key pair and
// token; a credential address that answers the temporary-credential JSON; the CDN's faults that
// apply to it; and a request log. One thread per connection, on 127.0.0.0/8 only.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/loopback/Bounds.h"
#include "tools/loopback/CdnFault.h"

namespace loopback {

struct StorageServerOptions {
    std::string address = "127.0.0.1";  // must lie in 127.0.0.0/8
    std::uint16_t port = 0;             // 0: an ephemeral port
    std::string accessKeyId;
    std::string accessKeySecret;
    std::string securityToken;  // empty: requests must carry none
    std::string region = "us-east-1";
    // A GET of this path (any query) answers {"AccessKeyId", "AccessKeySecret",
    // "SecurityToken"} with the pair and token above, unsigned.
    std::string credentialPath = "/credentials";
    std::chrono::milliseconds bound = kDefaultBound;
    // Status N, truncate K (response body bytes before closing), slow B (request and response
    // body bytes per second) and hold [K] (the answer waits, after K body bytes, for ReleaseHeld
    // or the bound). The rules' host is ignored; their path is the target's path.
    std::vector<CdnFaultRule> faults;
};

struct StorageRequestLog {
    std::size_t number = 0;
    std::string method;
    std::string target;  // as sent
    int status = 0;      // 0: no answer went out
    std::string code;    // the error body's <Code>, empty for successes
    std::optional<std::uint64_t> contentLength;  // the request's, when it sent one
    std::uint64_t bodyBytes = 0;                 // request body bytes received
    std::string fault;                           // the fault's text, empty when none
    std::size_t inFlight = 0;  // object requests in flight when it arrived, itself included
    bool done = false;
};

class StorageServer {
public:
    // Throws std::invalid_argument for an address outside 127.0.0.0/8 and std::runtime_error
    // when the port cannot be bound. Listens at once.
    explicit StorageServer(StorageServerOptions options);
    ~StorageServer();
    StorageServer(const StorageServer&) = delete;
    StorageServer& operator=(const StorageServer&) = delete;

    std::uint16_t port() const;
    // "http://127.0.0.1:P": the endpoint a client is made with.
    std::string endpoint() const;
    // endpoint() + the credential path + query (say "?token=...").
    std::string credentialUrl(const std::string& query = {}) const;
    // Replaces the credential answer (status and body as sent), for malformed replies.
    void SetCredentialReply(int status, std::string body);

    void AddFault(CdnFaultRule rule);
    void ClearFaults();
    void ReleaseHeld();
    std::size_t heldCount() const;

    // Objects by bucket and (decoded) key.
    void PutObject(const std::string& bucket, const std::string& key, std::string bytes);
    std::optional<std::string> Object(const std::string& bucket, const std::string& key) const;
    std::size_t objectCount() const;

    std::vector<StorageRequestLog> log() const;
    // Object requests (the credential address not counted).
    std::size_t requestCount() const;
    std::size_t peakInFlight() const;
    bool WaitForRequests(std::size_t count,
                         std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    bool WaitForHeld(std::size_t count,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
    bool WaitForDone(std::size_t count,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace loopback
