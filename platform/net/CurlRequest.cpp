// Easy-handle set-up. Certificates are validated with libcurl's defaults (peer and host name);
// nothing here relaxes them, and a CA file only replaces the trust store of this handle. Redirects
// are followed for http and https only, so a server cannot send a request on to a local file.
// Proxies named by the environment are ignored: libcurl would apply them to loopback too.
#include "platform/net/CurlRequest.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/net/NetTexts.h"
#include "platform/net/UrlResolution.h"

namespace engine {
namespace {

// Response heads larger than this fail the request (bounded outside bytes).
constexpr std::size_t kMaxHeaderBytes = std::size_t{1} << 20;
// A long because curl_easy_setopt is variadic and reads a long for this option. A 33rd redirect
// fails the transfer.
constexpr long kMaxRedirects = 32;

std::string RequestUrl(const std::string& url) {
    if (!url.empty() && url.front() == '/') {
        return "file://" + EscapeUrlText(url);
    }
    return EscapeUrlText(url);
}

}  // namespace

// The one-time flag matters because requests can be built on the worker thread and in Fetch on
// another thread, and libcurl's global set-up should run once, before other use of the library.
void EnsureCurlInitialized() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Does not throw for a failed set-up: the reason stays in setupError_ or sink_, and the caller
// checks ready() before using the handle, then takes ResultWithout(false). The transfer is null
// when Fetch runs the request.
CurlRequest::CurlRequest(const HttpRequestOptions& options, std::shared_ptr<HttpTransfer> transfer,
                         const CurlHttpSettings& settings)
    : options_(options), transfer_(std::move(transfer)), sink_(options) {
    EnsureCurlInitialized();
    easy_ = curl_easy_init();
    if (easy_ == nullptr) {
        setupError_ = "libcurl could not make a request handle";
        return;
    }
    if (sink_.failed()) {
        return;  // reported as a data-processing error by ResultWithout
    }
    SetUp(settings);
}

// The handle goes first because it still points at the header list, which libcurl does not copy. A
// handle added to a multi handle must be removed from it before this runs; the backend does so.
// Freeing a null list does nothing.
CurlRequest::~CurlRequest() {
    if (easy_ != nullptr) {
        curl_easy_cleanup(easy_);
    }
    curl_slist_free_all(headerList_);
}

// Hands libcurl pointers to this object and its buffers, so the request must stay at one address
// until the handle is cleaned up; the backend keeps it behind a unique_ptr for that.
void CurlRequest::SetUp(const CurlHttpSettings& settings) {
    url_ = RequestUrl(options_.url);
    curl_easy_setopt(easy_, CURLOPT_URL, url_.c_str());
    curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
    // Keeps libcurl from using signals for timeouts, which would be unsafe in a program with
    // several threads.
    curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorBuffer_);
    curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &CurlRequest::OnBody);
    curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &CurlRequest::OnHeader);
    curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
    // An empty proxy disables every proxy, also those of http_proxy, https_proxy and all_proxy.
    curl_easy_setopt(easy_, CURLOPT_PROXY, "");
    if (!settings.caFile.empty()) {
        curl_easy_setopt(easy_, CURLOPT_CAINFO, settings.caFile.c_str());
        // Without this the build's CA folder would still be trusted beside the file.
        curl_easy_setopt(easy_, CURLOPT_CAPATH, nullptr);
    }
    // libcurl leaves the progress callback off by default. A Fetch with a stall limit needs it as
    // well, since no multi loop checks the deadline there.
    if (transfer_ || options_.stallLimit.count() > 0) {
        curl_easy_setopt(easy_, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy_, CURLOPT_XFERINFOFUNCTION, &CurlRequest::OnProgress);
        curl_easy_setopt(easy_, CURLOPT_XFERINFODATA, this);
    }
    // Bounds the whole transfer, name lookup and connecting included, while the stall limit counts
    // from lastReceived_. Zero or less leaves libcurl's default, which is no limit.
    if (options_.timeout.count() > 0) {
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(options_.timeout.count()));
    }
    if (options_.pathAsIs) {
        curl_easy_setopt(easy_, CURLOPT_PATH_AS_IS, 1L);
    }
    if (options_.http10) {
        curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    }
    if (!options_.userAgent.empty()) {
        curl_easy_setopt(easy_, CURLOPT_USERAGENT, options_.userAgent.c_str());
    }
    if (options_.method == "POST") {
        curl_easy_setopt(easy_, CURLOPT_POST, 1L);
        // With the size given, libcurl does not measure the body as a C string, so it may contain
        // zero bytes. The body itself is not copied and must outlive the transfer.
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(options_.body.size()));
        curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, options_.body.data());
        // contentType is read for POST only; a PUT that needs a type has to carry it in
        // options_.headers.
        std::string type = options_.contentType.empty() ? "application/x-www-form-urlencoded"
                                                        : options_.contentType;
        headerList_ = curl_slist_append(headerList_, ("Content-Type: " + type).c_str());
        // No "Expect: 100-continue" round trip before the body.
        headerList_ = curl_slist_append(headerList_, "Expect:");
    } else if (options_.method == "PUT") {
        // Content-Length from the known size; a size given up front is never sent chunked.
        const curl_off_t size = static_cast<curl_off_t>(
            options_.uploadFile != nullptr ? options_.uploadSize : options_.body.size());
        curl_easy_setopt(easy_, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy_, CURLOPT_INFILESIZE_LARGE, size);
        curl_easy_setopt(easy_, CURLOPT_READFUNCTION, &CurlRequest::OnUpload);
        curl_easy_setopt(easy_, CURLOPT_READDATA, this);
        headerList_ = curl_slist_append(headerList_, "Expect:");
    } else if (options_.method == "HEAD") {
        curl_easy_setopt(easy_, CURLOPT_NOBODY, 1L);
    } else if (options_.method == "DELETE") {
        // Set up as a GET, so no body is sent, with only the verb replaced.
        curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
        curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, "DELETE");
    } else if (options_.method == "GET") {
        curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
    } else {
        // Methods match by exact case, so "get" ends here too. ResultWithout later reports this
        // text.
        setupError_ = net_texts::kUnsupportedMethod + options_.method;
        return;
    }
    // A header with an empty value is not sent: libcurl reads "Accept: " as an order to leave out
    // its own Accept header.
    for (const HttpHeader& header : options_.headers) {
        headerList_ = curl_slist_append(headerList_, (header.name + ": " + header.value).c_str());
    }
    if (headerList_ != nullptr) {
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headerList_);
    }
}

// Returning fewer bytes than were offered makes libcurl end the transfer with a write error;
// Result then sees that sink_ failed and sets no transport error text.
std::size_t CurlRequest::OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<CurlRequest*>(self);
    std::size_t bytes = size * count;
    request->Received();
    return request->sink_.Write(data, bytes) ? bytes : 0;
}

// Fills libcurl's buffer from the file or the body; returning 0 means the end. With a body of
// 100000 bytes and room for 65536, the calls return 65536, then 34464, then 0. If a file read
// fails after yielding some bytes, those still go out, and the abort waits for a call that reads
// nothing.
std::size_t CurlRequest::OnUpload(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<CurlRequest*>(self);
    const std::size_t room = size * count;
    const HttpRequestOptions& options = request->options_;
    if (options.uploadFile != nullptr) {
        const std::size_t read = std::fread(data, 1, room, options.uploadFile);
        // A read error must fail the request, not end the body early as if complete.
        return read == 0 && std::ferror(options.uploadFile) ? CURL_READFUNC_ABORT : read;
    }
    const std::size_t left = options.body.size() - request->uploadOffset_;
    const std::size_t bytes = left < room ? left : room;
    std::memcpy(data, options.body.data() + request->uploadOffset_, bytes);
    request->uploadOffset_ += bytes;
    return bytes;
}

// libcurl calls this once per header line, for every response in a redirect chain, and
// headerBytes_ is not reset between them here, so they share one limit. Exactly 1048576 bytes
// pass; one more returns 0, which ends the transfer, and headersTooLarge_ lets Result name the
// cause.
std::size_t CurlRequest::OnHeader(char* data, std::size_t size, std::size_t count, void* self) {
    auto* request = static_cast<CurlRequest*>(self);
    std::size_t bytes = size * count;
    request->Received();
    request->headerBytes_ += bytes;
    if (request->headerBytes_ > kMaxHeaderBytes) {
        request->headersTooLarge_ = true;
        return 0;
    }
    // A line that is neither a status line nor "Name: value" (an obsolete folded line) is
    // dropped rather than failing the whole request.
    http_internal::AddHeaderLine(std::string_view(data, bytes), request->head_);
    return bytes;
}

// libcurl calls this regularly even while no data moves, which is what lets a silent connection be
// noticed. Any stop returns 1 and yields the same CURLcode, so stalled_ is set first to let Result
// tell a stall from an abort.
int CurlRequest::OnProgress(void* self, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t,
                            curl_off_t uploaded) {
    auto* request = static_cast<CurlRequest*>(self);
    if (request->Stalled()) {
        request->stalled_ = true;
        return 1;
    }
    if (!request->transfer_) {
        return 0;
    }
    request->transfer_->ReportProgress(static_cast<std::uint64_t>(downloaded > 0 ? downloaded : 0),
                                       static_cast<std::int64_t>(downloadTotal),
                                       static_cast<std::uint64_t>(uploaded > 0 ? uploaded : 0));
    return request->transfer_->abortRequested() ? 1 : 0;
}

// No value means no limit, and the multi loop then skips this request. Otherwise, with
// lastReceived_ at 10 s and a limit of 5 s, the deadline is 15 s. OnBody and OnHeader call
// Received(); OnUpload does not.
std::optional<CurlRequest::Clock::time_point> CurlRequest::stallDeadline() const {
    if (options_.stallLimit.count() <= 0) {
        return std::nullopt;
    }
    return lastReceived_ + options_.stallLimit;
}

bool CurlRequest::Stalled() const {
    std::optional<Clock::time_point> deadline = stallDeadline();
    return deadline && Clock::now() >= *deadline;
}

// Turns libcurl's code into an aborted, timed-out or failed end. Call it once at most, since it
// moves head_ out.
HttpResult CurlRequest::Result(CURLcode code) {
    http_internal::TransportEnd end;
    if (code == CURLE_ABORTED_BY_CALLBACK && !stalled_) {
        end.aborted = true;
    } else if (code == CURLE_OPERATION_TIMEDOUT || code == CURLE_ABORTED_BY_CALLBACK) {
        // An abort by callback gets this far only with stalled_ set, so a stall counts as a
        // timeout.
        end.timedOut = true;
    } else if (code != CURLE_OK && !sink_.failed()) {
        // The buffer's text is more specific than the general one but can be empty. Oversized
        // headers replace both, because libcurl knows only that a callback refused data.
        end.error = errorBuffer_[0] != '\0' ? errorBuffer_ : curl_easy_strerror(code);
        if (headersTooLarge_) {
            end.error = net_texts::kHeadersTooLarge;
        }
    }
    // No status line was parsed, so libcurl is asked instead. For a file URL, or when no response
    // came, the status stays 0.
    if (head_.status == 0 && easy_ != nullptr) {
        long status = 0;
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
        head_.status = status;
    }
    return http_internal::BuildResult(end, std::move(head_), sink_);
}

// For a stall the multi loop finds itself: it removes the handle, so there is no CURLcode to
// translate. The head received so far is kept, and moved out.
HttpResult CurlRequest::ResultStalled() {
    http_internal::TransportEnd end;
    end.timedOut = true;
    return http_internal::BuildResult(end, std::move(head_), sink_);
}

// For a request that never ran or was dropped by an abort. Any head already received is left out,
// unlike in ResultStalled. Without a setupError_ the text is kRequestAborted even when aborted is
// false, as when the multi handle refuses the request.
HttpResult CurlRequest::ResultWithout(bool aborted) {
    http_internal::TransportEnd end;
    end.aborted = aborted;
    end.error = setupError_.empty() ? std::string(net_texts::kRequestAborted) : setupError_;
    return http_internal::BuildResult(end, http_internal::ResponseHead{}, sink_);
}

}  // namespace engine
