// The engine's web request: one HTTP(S) or file request owned by main-thread code, which polls
// it once per frame or waits for it as an asynchronous operation. Its result arrives through the
// dispatcher, so it changes only between frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/AsyncOperation.h"
#include "platform/net/HttpTransfer.h"

namespace engine {

class WebRequest : public AsyncOperation, public std::enable_shared_from_this<WebRequest> {
public:
    static std::shared_ptr<WebRequest> Get(std::string url);
    static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                            std::string contentType = {});
    // Any options; the delivery is always the main thread.
    static std::shared_ptr<WebRequest> Create(HttpRequestOptions options);

    // An unfinished request is aborted; no completion reaches a destroyed request.
    ~WebRequest() override;

    // Changeable until Send.
    HttpRequestOptions& options() { return options_; }
    const HttpRequestOptions& options() const { return options_; }

    // Starts the request through the Http service; a second call throws InvalidOperationError.
    void Send();
    // Ends it as Aborted (done in a later frame, like any completion). Before Send: done at once.
    void Abort();
    bool isSent() const { return transfer_ != nullptr; }

    float downloadProgress() const;
    std::uint64_t downloadedBytes() const;

    // InProgress until done.
    const HttpResult& result() const { return result_; }
    HttpOutcome outcome() const { return result_.outcome; }
    long responseCode() const { return result_.responseCode; }
    const std::string& error() const { return result_.error; }
    const std::vector<std::uint8_t>& data() const { return result_.body; }
    std::string text() const { return result_.BodyText(); }
    std::string GetResponseHeader(std::string_view name) const { return result_.Header(name); }

private:
    explicit WebRequest(HttpRequestOptions options);
    void OnFinished(HttpResult result);

    HttpRequestOptions options_;
    std::shared_ptr<HttpTransfer> transfer_;
    HttpResult result_;
};

}  // namespace engine
