// The storage client's requests. Every request carries Host, x-amz-content-sha256, x-amz-date
// and (with a token) x-amz-security-token, signed together with any metadata headers; the HTTP
// client is told to send the Host header and the path exactly as signed.
#include "platform/storage/ObjectStorageClient.h"

#include <openssl/crypto.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/net/Http.h"
#include "platform/storage/StorageTexts.h"

namespace engine {
namespace {

// The most GetObject reads back from a saved error answer when it looks for the code.
constexpr std::size_t kMaxErrorBody = 64 * 1024;

// The <Code> of an XML error body; empty when there is none.
std::string ErrorCode(std::string_view body) {
    const std::size_t open = body.find("<Code>");
    if (open == std::string_view::npos) {
        return {};
    }
    // 6 is the length of "<Code>". In "<Error><Code>NoSuchKey</Code>" the tag is at 7, the text
    // starts at 13 and the closing tag is at 22, which gives 9 characters.
    const std::size_t start = open + 6;
    const std::size_t close = body.find("</Code>", start);
    // A code longer than 256 characters counts as none, which keeps exception messages short.
    if (close == std::string_view::npos || close - start > 256) {
        return {};
    }
    return std::string(body.substr(start, close - start));
}

// Throws the failure of a finished request; `errorBody` is the body of an error answer.
void ThrowFailure(const HttpResult& result, std::string_view errorBody) {
    if (result.outcome == HttpOutcome::ProtocolError) {
        throw StorageServiceError(result.responseCode, ErrorCode(errorBody));
    }
    throw StorageTransferError(result.error);
}

// For requests whose answer is held in memory. GetObject calls ThrowFailure itself, because its
// error body lands in the file.
void Check(const HttpResult& result) {
    if (!result.succeeded()) {
        const std::string body = result.BodyText();
        ThrowFailure(result, body);
    }
}

}  // namespace

// The base class is initialised first, so the message is built from code before code_ takes it
// over by move. Status 403 with code AccessDenied ends the message in "403 AccessDenied".
StorageServiceError::StorageServiceError(long status, std::string code)
    : std::runtime_error(std::string(storage_texts::kServiceError) + std::to_string(status) +
                         (code.empty() ? std::string() : " " + code)),
      status_(status),
      code_(std::move(code)) {}

ObjectStorageClient::ObjectStorageClient(std::string endpoint, StorageCredentials credentials,
                                         std::string region)
    : credentials_(std::move(credentials)), region_(std::move(region)) {
    // OpenSSL loads its configuration on first use, keeping state of the thread that does it;
    // done here, on the thread that makes the client, rather than on a pool thread that signs
    // first, that state is released by OpenSSL's own exit-time clean-up.
    OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr);
    if (region_.empty()) {
        region_ = sigv4::kDefaultRegion;
    }
    std::string scheme = "https://";
    std::string authority = endpoint;
    if (endpoint.rfind("http://", 0) == 0 || endpoint.rfind("https://", 0) == 0) {
        const std::size_t colon = endpoint.find("://");
        scheme = endpoint.substr(0, colon + 3);
        authority = endpoint.substr(colon + 3);
    }
    while (!authority.empty() && authority.back() == '/') {
        authority.pop_back();
    }
    // What is left must be a bare host with an optional port. A path, query, fragment, user part
    // or space would end up in both the Host header and the start of every URL.
    if (authority.empty() || authority.find_first_of("/?#@ ") != std::string::npos) {
        throw std::invalid_argument(storage_texts::kNoHost);
    }
    host_ = authority;
    base_ = scheme + authority;
}

// A slash in the bucket is encoded as %2F, while slashes in the key stay as separators: key "a
// b/c" in bucket "x" gives "/x/a%20b/c".
std::string ObjectStorageClient::ObjectPath(const std::string& bucket, const std::string& key) {
    return "/" + sigv4::UriEncode(bucket, false) + "/" + sigv4::UriEncode(key, true);
}

// Builds a request that is ready to send. The path and the date are each computed once and used
// for both the signature and the request itself, since the service recomputes the signature from
// what it receives and a difference would make it refuse the request.
HttpRequestOptions ObjectStorageClient::Signed(
    const std::string& method, const std::string& bucket, const std::string& key,
    const std::string& payloadHash, const std::map<std::string, std::string>& metadata) const {
    const std::string path = ObjectPath(bucket, key);
    const std::string date = sigv4::AmzDateNow();
    sigv4::CanonicalInput input;
    input.method = method;
    input.path = path;
    input.payloadHash = payloadHash;
    input.headers = {{"Host", host_}, {"x-amz-content-sha256", payloadHash}, {"x-amz-date", date}};
    // Has to be added before Authorization is computed below, so that the signature covers the
    // token.
    if (!credentials_.securityToken.empty()) {
        input.headers.push_back({"x-amz-security-token", credentials_.securityToken});
    }
    for (const auto& [name, value] : metadata) {
        input.headers.push_back({"x-amz-meta-" + name, value});
    }
    HttpRequestOptions options;
    options.url = base_ + path;
    options.method = method;
    // UriEncode leaves dots alone, so a key such as "a/../b" keeps its segments; tidying them up
    // on the way out would no longer match the signed path.
    options.pathAsIs = true;
    options.headers = input.headers;
    // Added to options.headers only, not to input.headers, as the signature cannot cover itself.
    options.headers.push_back(
        {"Authorization", sigv4::Authorization(input, credentials_.accessKeyId,
                                               credentials_.accessKeySecret, date, region_)});
    return options;
}

void ObjectStorageClient::PutObject(const std::string& bucket, const std::string& key,
                                    const std::filesystem::path& file) const {
    // The error_code form does not throw, so a missing file and one that cannot be opened both end
    // in the same StorageTransferError below.
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
    // Closes the file on every way out, including a throw from Check. Fetch blocks, so the stream
    // stays open for the whole upload.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> stream(std::fopen(file.c_str(), "rb"),
                                                           &std::fclose);
    if (sizeError || !stream) {
        throw StorageTransferError(std::string(storage_texts::kFileUnreadable) + file.string());
    }
    // The constant stands in for a hash of the content, so the file need not be read once just to
    // sign it.
    HttpRequestOptions options = Signed("PUT", bucket, key, sigv4::kUnsignedPayload);
    options.uploadFile = stream.get();
    options.uploadSize = size;
    Check(Http::Fetch(options));
}

std::shared_ptr<HttpTransfer> ObjectStorageClient::BeginPutObject(
    const std::string& bucket, const std::string& key, std::FILE* stream,
    const std::map<std::string, std::string>& metadata, PutCompletion completion) const {
    // Measures from the current position to the end and then seeks back: a stream at 100 of 1000
    // bytes uploads 900. A null stream gives -1 and throws below.
    const long start = stream != nullptr ? std::ftell(stream) : -1;
    if (start < 0 || std::fseek(stream, 0, SEEK_END) != 0) {
        throw StorageTransferError(storage_texts::kStreamSize);
    }
    const long end = std::ftell(stream);
    if (end < start || std::fseek(stream, start, SEEK_SET) != 0) {
        throw StorageTransferError(storage_texts::kStreamSize);
    }
    HttpRequestOptions options = Signed("PUT", bucket, key, sigv4::kUnsignedPayload, metadata);
    options.uploadFile = stream;
    options.uploadSize = static_cast<std::uint64_t>(end - start);
    options.delivery = HttpDelivery::Worker;
    // Check's exception is caught and handed over as a pointer rather than left to unwind through
    // the HTTP client. The completion is called outside the try, so an exception of its own cannot
    // lead to a second call.
    return Http::Start(std::move(options), [completion = std::move(completion)](HttpResult result) {
        std::exception_ptr failure;
        try {
            Check(result);
        } catch (...) {
            failure = std::current_exception();
        }
        completion(failure);
    });
}

bool ObjectStorageClient::DoesObjectExist(const std::string& bucket,
                                          const std::string& key) const {
    const HttpResult result =
        Http::Fetch(Signed("HEAD", bucket, key, sigv4::EmptyPayloadHash()));
    // Tested before Check, which would turn the 404 into an exception. A 404 for a missing bucket
    // also reads as false.
    if (result.outcome == HttpOutcome::ProtocolError && result.responseCode == 404) {
        return false;
    }
    Check(result);
    return true;
}

void ObjectStorageClient::GetObject(const std::string& bucket, const std::string& key,
                                    const std::filesystem::path& file) const {
    HttpRequestOptions options = Signed("GET", bucket, key, sigv4::EmptyPayloadHash());
    options.downloadFile = file;
    // Kept on failure only to read the error body's code; removed below.
    options.removeFileOnFailure = false;
    const HttpResult result = Http::Fetch(options);
    if (result.succeeded()) {
        return;
    }
    std::string errorBody;
    // Only an error answer leaves a body worth searching in the file; after other failures it may
    // hold part of the object.
    if (result.outcome == HttpOutcome::ProtocolError) {
        std::ifstream in(file, std::ios::binary);
        errorBody.resize(kMaxErrorBody);
        in.read(errorBody.data(), static_cast<std::streamsize>(errorBody.size()));
        // Cut to the bytes actually read. If the file could not be opened this is 0 and the code
        // stays empty.
        errorBody.resize(static_cast<std::size_t>(in.gcount()));
    }
    // A failed removal is ignored so that the request's own failure is the one thrown. The reading
    // stream has been closed by the end of its block.
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    ThrowFailure(result, errorBody);
}

// Unlike in DoesObjectExist, a 404 is thrown here as a StorageServiceError.
void ObjectStorageClient::DeleteObject(const std::string& bucket, const std::string& key) const {
    Check(Http::Fetch(Signed("DELETE", bucket, key, sigv4::EmptyPayloadHash())));
}

}  // namespace engine
