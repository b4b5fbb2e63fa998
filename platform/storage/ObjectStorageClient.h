// A client of an object-storage service that speaks the S3 REST protocol: PUT, HEAD, GET and
// DELETE of endpoint + "/" + bucket + "/" + key (path style), each request signed with
// Signature Version 4. The credentials live only in the client: they are never logged, and the
// secret never leaves it (only signatures made with it do).
#pragma once

#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/net/HttpTransfer.h"
#include "platform/storage/SigV4.h"

namespace engine {

struct StorageCredentials {
    std::string accessKeyId;
    std::string accessKeySecret;
    std::string securityToken;  // empty: no x-amz-security-token header
};

// The service answered with a status of 400 or more (other than HEAD's 404): the status and the
// <Code> of its XML error body (empty when it had none).
class StorageServiceError : public std::runtime_error {
public:
    StorageServiceError(long status, std::string code);
    long status() const { return status_; }
    const std::string& code() const { return code_; }

private:
    long status_;
    std::string code_;
};

// No answer of the service: a connection failure, a time-out, a body cut short, a local file
// that cannot be read or written.
class StorageTransferError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ObjectStorageClient {
public:
    // endpoint: "http://host:port" or "https://host" (a text without a scheme is https); a
    // trailing "/" is dropped. Throws std::invalid_argument for an endpoint without a host.
    ObjectStorageClient(std::string endpoint, StorageCredentials credentials,
                        std::string region = sigv4::kDefaultRegion);

    // Blocking put of the file's bytes; throws StorageServiceError or StorageTransferError.
    void PutObject(const std::string& bucket, const std::string& key,
                   const std::filesystem::path& file) const;

    // The put of an open stream's remaining bytes, with "x-amz-meta-" + name headers. Returns at
    // once; `completion` runs once on the HTTP client's worker thread with null on success or
    // the failure. The caller keeps the stream open until then. A stream whose size cannot be
    // told throws StorageTransferError here.
    using PutCompletion = std::function<void(std::exception_ptr failure)>;
    std::shared_ptr<HttpTransfer> BeginPutObject(const std::string& bucket, const std::string& key,
                                                 std::FILE* stream,
                                                 const std::map<std::string, std::string>& metadata,
                                                 PutCompletion completion) const;

    // HEAD: false for 404, true for a success; throws otherwise.
    bool DoesObjectExist(const std::string& bucket, const std::string& key) const;

    // The object's content streamed into `file` (created or truncated). On a failure the file is
    // removed and the failure thrown.
    void GetObject(const std::string& bucket, const std::string& key,
                   const std::filesystem::path& file) const;

    void DeleteObject(const std::string& bucket, const std::string& key) const;

    const std::string& endpoint() const { return base_; }
    const std::string& region() const { return region_; }

    // "/" + bucket + "/" + the key percent-encoded as it is signed and sent.
    static std::string ObjectPath(const std::string& bucket, const std::string& key);

private:
    HttpRequestOptions Signed(const std::string& method, const std::string& bucket,
                              const std::string& key, const std::string& payloadHash,
                              const std::map<std::string, std::string>& metadata = {}) const;

    std::string base_;  // scheme and authority, no trailing "/"
    std::string host_;  // the authority, sent as Host exactly as signed
    StorageCredentials credentials_;
    std::string region_;
};

}  // namespace engine
