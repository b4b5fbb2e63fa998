// The completion holds only a weak reference, so a request dropped by its owner is simply
// aborted and its late completion finds nothing to write to.
#include "platform/net/WebRequest.h"

#include "platform/core/Errors.h"
#include "platform/net/Http.h"
#include "platform/net/NetTexts.h"

namespace engine {

// Runs a single HTTP request from options to stored result. The factories gather options without
// touching the network; Send hands a copy to Http::Start and keeps the transfer. While that runs,
// progress and byte counts are read from the transfer, and OnFinished later stores the result and
// marks the operation complete.
std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
    return Create(HttpRequestOptions::Get(std::move(url)));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body,
                                             std::string contentType) {
    return Create(
        HttpRequestOptions::Post(std::move(url), std::move(body), std::move(contentType)));
}

std::shared_ptr<WebRequest> WebRequest::Create(HttpRequestOptions options) {
    // Send calls weak_from_this, which needs a shared_ptr owner; make_shared cannot reach the
    // private constructor.
    return std::shared_ptr<WebRequest>(new WebRequest(std::move(options)));
}

WebRequest::WebRequest(HttpRequestOptions options) : options_(std::move(options)) {}

WebRequest::~WebRequest() {
    if (transfer_ && !transfer_->isDone()) {
        transfer_->Abort();
    }
}

void WebRequest::Send() {
    // isDone also catches a request aborted before Send, which has no transfer_.
    if (transfer_ || isDone()) {
        throw InvalidOperationError("WebRequest: the request was already sent");
    }
    // A copy, so options() stays readable and does not show the forced delivery.
    HttpRequestOptions options = options_;
    options.delivery = HttpDelivery::MainThread;
    std::weak_ptr<WebRequest> weak = weak_from_this();
    transfer_ = Http::Start(std::move(options), [weak](HttpResult result) {
        if (auto self = weak.lock()) {
            self->OnFinished(std::move(result));
        }
    });
}

void WebRequest::Abort() {
    if (isDone()) {
        return;
    }
    if (transfer_) {
        // result_ stays untouched here; the transfer's completion brings it through OnFinished.
        transfer_->Abort();
        return;
    }
    HttpResult aborted;
    aborted.outcome = HttpOutcome::Aborted;
    aborted.error = net_texts::kRequestAborted;
    OnFinished(std::move(aborted));
}

float WebRequest::downloadProgress() const {
    if (isDone()) {
        return result_.succeeded() ? 1.0f : (transfer_ ? transfer_->downloadProgress() : 0.0f);
    }
    return transfer_ ? transfer_->downloadProgress() : 0.0f;
}

std::uint64_t WebRequest::downloadedBytes() const {
    if (isDone()) {
        return result_.downloadedBytes;
    }
    return transfer_ ? transfer_->downloadedBytes() : 0;
}

void WebRequest::OnFinished(HttpResult result) {
    // Stored before Complete, so code that sees the request done reads the final result.
    result_ = std::move(result);
    Complete();
}

}  // namespace engine
