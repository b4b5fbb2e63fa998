// Private to platform/net: the body sink and the result rules that both HTTP backends share, so
// the fake classifies an answer exactly as the libcurl backend does.
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpTypes.h"

namespace engine::http_internal {

// Receives a body into memory or into the request's download file.
class DownloadSink {
public:
    explicit DownloadSink(const HttpRequestOptions& options);
    DownloadSink(const DownloadSink&) = delete;
    DownloadSink& operator=(const DownloadSink&) = delete;

    // False once a write failed or the memory limit was passed; `error()` says why.
    bool Write(const char* data, std::size_t size);
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    std::uint64_t written() const { return written_; }

    // Closes the file; a transfer that did not succeed loses it when the options say so.
    // Returns false (with `error()` set) when closing the file failed.
    bool Close(bool succeeded);
    std::vector<std::uint8_t> TakeBody() { return std::move(body_); }

private:
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    const HttpRequestOptions& options_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::vector<std::uint8_t> body_;
    std::string error_;
    std::uint64_t written_ = 0;
    bool partialPassed_ = false;  // the crash tests' checkpoint after the first bytes on disk
};

// How the transport ended, before the HTTP status is looked at.
struct TransportEnd {
    bool aborted = false;
    bool timedOut = false;
    std::string error;  // empty: an answer (or a file) arrived whole
};

struct ResponseHead {
    long status = 0;
    std::string statusLine;  // "HTTP/1.1 404 Not Found", without the line end
    std::vector<HttpHeader> headers;
};

// The rules: aborted, then a failed sink, then time-out, then transport error, then a status of
// 400 or more, else success. Closes the sink and moves the body into the result.
HttpResult BuildResult(const TransportEnd& end, ResponseHead head, DownloadSink& sink);

// Splits one raw header line into `head`: a status line starts a new response (after a redirect
// or an interim 100), "Name: value" lines are appended. Returns false for a line that is neither
// and not blank.
bool AddHeaderLine(std::string_view line, ResponseHead& head);

}  // namespace engine::http_internal
