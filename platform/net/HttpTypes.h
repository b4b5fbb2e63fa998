// What an HTTP(S) or file request asks for and what it ends with.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct HttpHeader {
    std::string name;
    std::string value;
    friend bool operator==(const HttpHeader&, const HttpHeader&) = default;
};

// Where a transfer's completion runs: posted to the main-thread dispatcher, or on the thread of
// the HTTP stack that finished it (the caller then posts what touches main-thread state).
enum class HttpDelivery { MainThread, Worker };

struct HttpRequestOptions {
    // http://, https:// or file:// URL; an absolute local path ("/data/x") is read as a file.
    // Characters a URL cannot hold (spaces, non-ASCII) are percent-encoded when sent.
    std::string url;
    // "GET", "POST", "PUT", "HEAD" or "DELETE".
    std::string method = "GET";
    std::string body;  // POST or PUT body, sent as it stands (may be empty)
    std::string contentType;     // POST only; empty: application/x-www-form-urlencoded
    std::string userAgent;       // empty: no User-Agent header
    std::vector<HttpHeader> headers;
    // PUT only: when set, the body is read from this open file (from its current position)
    // while it is sent, and `body` is not used. The caller keeps it open until the transfer has
    // ended. Either way the body's size goes out as Content-Length, never chunked.
    std::FILE* uploadFile = nullptr;
    std::uint64_t uploadSize = 0;  // bytes of uploadFile to send
    // Send the path exactly as given: no removal of "." and ".." segments (signed requests).
    bool pathAsIs = false;
    bool http10 = false;                   // speak HTTP/1.0 instead of 1.1
    std::chrono::milliseconds timeout{0};  // whole transfer, from its start; 0: none
    // Longest real time without a received byte (the connect included) before the request ends
    // as a time-out; 0: none. Unlike `timeout`, a slow but live transfer is never cut off.
    std::chrono::milliseconds stallLimit{0};
    // Empty: the body is kept in memory. Otherwise it is streamed into this file (its missing
    // folders and the file created, or the file truncated, when the transfer starts), and the
    // file is removed when the transfer fails or is aborted, if `removeFileOnFailure`.
    std::filesystem::path downloadFile;
    bool removeFileOnFailure = true;
    // Bodies kept in memory larger than this fail the transfer (outside bytes are bounded).
    std::uint64_t maxMemoryBytes = std::uint64_t{256} << 20;
    HttpDelivery delivery = HttpDelivery::MainThread;

    static HttpRequestOptions Get(std::string url);
    static HttpRequestOptions Post(std::string url, std::string body, std::string contentType = {});
};

// The engine's request results.
enum class HttpOutcome {
    InProgress,
    Success,
    ConnectionError,      // no answer: refused, unresolved, certificate, time-out, file missing
    ProtocolError,        // an answer with status 400 or above
    DataProcessingError,  // the body could not be kept (file write, size limit)
    Aborted,
};

struct HttpResult {
    HttpOutcome outcome = HttpOutcome::InProgress;
    long responseCode = 0;  // 0 when there was no HTTP answer (and for file reads)
    std::string error;      // empty exactly on success
    // The final response's headers in arrival order (after redirects: the last response's).
    std::vector<HttpHeader> headers;
    // In-memory bodies: every byte that arrived, also after an error status.
    std::vector<std::uint8_t> body;
    std::uint64_t downloadedBytes = 0;

    bool succeeded() const { return outcome == HttpOutcome::Success; }
    // The first header of that name, ignoring case; empty when absent.
    std::string Header(std::string_view name) const;
    std::string BodyText() const { return std::string(body.begin(), body.end()); }
};

}  // namespace engine
