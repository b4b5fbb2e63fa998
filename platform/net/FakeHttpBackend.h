// The HTTP backend that tests drive: it records every request, keeps started transfers pending
// until the test answers, fails or times them out, and answers blocking fetches from a table.
// Answers go through the same body sink and result rules as the libcurl backend.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/HttpBackend.h"

namespace engine {

struct FakeHttpResponse {
    FakeHttpResponse(long statusCode = 200, std::string bodyText = {},
                     std::vector<HttpHeader> headerList = {}, std::string line = {})
        : status(statusCode),
          body(std::move(bodyText)),
          headers(std::move(headerList)),
          statusLine(std::move(line)) {}

    long status = 200;
    std::string body;
    std::vector<HttpHeader> headers;
    // Empty: "HTTP/1.1 <status>". Becomes the error text of a status of 400 or more.
    std::string statusLine;
};

class FakeHttpBackend : public HttpBackend, public std::enable_shared_from_this<FakeHttpBackend> {
public:
    void Start(std::shared_ptr<HttpTransfer> transfer) override;
    // Answered from SetFetchResponse's table; an unknown URL fails as unreachable.
    HttpResult Fetch(const HttpRequestOptions& options) override;

    // Started transfers that have not ended, oldest first.
    std::vector<std::shared_ptr<HttpTransfer>> pending() const;
    // The oldest pending transfer for exactly this URL, or null.
    std::shared_ptr<HttpTransfer> FindPending(std::string_view url) const;
    // Every request started or fetched so far, in order.
    std::vector<HttpRequestOptions> requests() const;
    std::size_t RequestCount(std::string_view url) const;

    // Drive a pending transfer (no effect on one that has ended).
    void Progress(const std::shared_ptr<HttpTransfer>& transfer, std::uint64_t received,
                  std::int64_t expected);
    void Respond(const std::shared_ptr<HttpTransfer>& transfer, FakeHttpResponse response);
    void Fail(const std::shared_ptr<HttpTransfer>& transfer, std::string error);
    void TimeOut(const std::shared_ptr<HttpTransfer>& transfer);

    void SetFetchResponse(std::string url, FakeHttpResponse response);

private:
    bool Take(const std::shared_ptr<HttpTransfer>& transfer);
    void OnAbort(const std::shared_ptr<HttpTransfer>& transfer);

    mutable std::mutex mutex_;  // guards the three containers
    std::vector<std::shared_ptr<HttpTransfer>> pending_;
    std::vector<HttpRequestOptions> requests_;
    std::map<std::string, FakeHttpResponse, std::less<>> fetchResponses_;
};

}  // namespace engine
