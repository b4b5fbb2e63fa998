// The driven backend: answers are built by the shared result rules, so a test sees the error
// texts, file writes and outcomes that the real backend gives.
#include "platform/net/FakeHttpBackend.h"

#include <algorithm>

#include "platform/net/HttpInternal.h"
#include "platform/net/NetTexts.h"

namespace engine {
namespace {

// Plays the transport without a network: started transfers wait in a list until a test ends them,
// while blocking fetches are answered at once from a table keyed by URL. Respond, Fail, TimeOut
// and an abort first claim the transfer through Take and only then build the result and call
// Finish, so a single ending wins. Answer and Failure run that ending through a fresh sink and
// BuildResult. The mutex covers the containers alone and is released before a transfer is
// finished.
HttpResult Answer(const HttpRequestOptions& options, const FakeHttpResponse& response) {
    http_internal::DownloadSink sink(options);
    http_internal::ResponseHead head;
    head.status = response.status;
    head.headers = response.headers;
    head.statusLine = response.statusLine.empty() ? "HTTP/1.1 " + std::to_string(response.status)
                                                  : response.statusLine;
    sink.Write(response.body.data(), response.body.size());
    return http_internal::BuildResult({}, std::move(head), sink);
}

// The sink is constructed even though no body comes, so a request with a download file still opens
// and truncates it. If that open fails, a time-out or transport error comes out as a data
// processing error instead.
HttpResult Failure(const HttpRequestOptions& options, http_internal::TransportEnd end) {
    http_internal::DownloadSink sink(options);
    return http_internal::BuildResult(end, {}, sink);
}

}  // namespace

void FakeHttpBackend::Start(std::shared_ptr<HttpTransfer> transfer) {
    // The transfer stores this callback, so a strong pointer to the transfer in it would be a
    // cycle that lasts until Finish clears the notifier.
    std::weak_ptr<FakeHttpBackend> weakSelf = weak_from_this();
    std::weak_ptr<HttpTransfer> weakTransfer = transfer;
    transfer->SetAbortNotifier([weakSelf, weakTransfer] {
        auto self = weakSelf.lock();
        auto aborted = weakTransfer.lock();
        if (self && aborted) {
            self->OnAbort(aborted);
        }
    });
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(transfer->options());
        pending_.push_back(transfer);
    }
    // An abort made before the push found no notifier or nothing to take, so it is picked up here.
    // If the notifier did end the transfer, Take fails and this call does nothing.
    if (transfer->abortRequested()) {
        OnAbort(transfer);
    }
}

HttpResult FakeHttpBackend::Fetch(const HttpRequestOptions& options) {
    FakeHttpResponse response;
    bool known = false;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(options);
        auto found = fetchResponses_.find(options.url);
        if (found != fetchResponses_.end()) {
            // Copied out so that the answer, which may write a file, is built after the lock is
            // released.
            response = found->second;
            known = true;
        }
    }
    if (!known) {
        http_internal::TransportEnd end;
        end.error = net_texts::kNoRoute;
        return Failure(options, end);
    }
    return Answer(options, response);
}

std::vector<std::shared_ptr<HttpTransfer>> FakeHttpBackend::pending() const {
    std::lock_guard lock(mutex_);
    return pending_;
}

std::shared_ptr<HttpTransfer> FakeHttpBackend::FindPending(std::string_view url) const {
    std::lock_guard lock(mutex_);
    for (const auto& transfer : pending_) {
        if (transfer->options().url == url) {
            return transfer;
        }
    }
    return nullptr;
}

std::vector<HttpRequestOptions> FakeHttpBackend::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t FakeHttpBackend::RequestCount(std::string_view url) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(requests_.begin(), requests_.end(),
                      [url](const HttpRequestOptions& options) { return options.url == url; }));
}

bool FakeHttpBackend::Take(const std::shared_ptr<HttpTransfer>& transfer) {
    std::lock_guard lock(mutex_);
    // Matched by pointer, so two pending transfers for the same URL stay distinct.
    auto found = std::find(pending_.begin(), pending_.end(), transfer);
    if (found == pending_.end()) {
        return false;
    }
    pending_.erase(found);
    return true;
}

void FakeHttpBackend::Progress(const std::shared_ptr<HttpTransfer>& transfer,
                               std::uint64_t received, std::int64_t expected) {
    if (transfer && !transfer->isDone()) {
        transfer->ReportProgress(received, expected, 0);
    }
}

void FakeHttpBackend::Respond(const std::shared_ptr<HttpTransfer>& transfer,
                              FakeHttpResponse response) {
    if (transfer && Take(transfer)) {
        // The lock taken inside Take is gone by now; a completion run on this thread may start
        // another request, which locks mutex_ again.
        transfer->Finish(Answer(transfer->options(), response));
    }
}

void FakeHttpBackend::Fail(const std::shared_ptr<HttpTransfer>& transfer, std::string error) {
    if (transfer && Take(transfer)) {
        http_internal::TransportEnd end;
        // BuildResult reads an empty text as no error, and with status 0 the request would then
        // count as a success.
        end.error = error.empty() ? std::string(net_texts::kNoRoute) : std::move(error);
        transfer->Finish(Failure(transfer->options(), end));
    }
}

void FakeHttpBackend::TimeOut(const std::shared_ptr<HttpTransfer>& transfer) {
    if (transfer && Take(transfer)) {
        http_internal::TransportEnd end;
        end.timedOut = true;
        transfer->Finish(Failure(transfer->options(), end));
    }
}

void FakeHttpBackend::OnAbort(const std::shared_ptr<HttpTransfer>& transfer) {
    if (Take(transfer)) {
        http_internal::TransportEnd end;
        end.aborted = true;
        transfer->Finish(Failure(transfer->options(), end));
    }
}

void FakeHttpBackend::SetFetchResponse(std::string url, FakeHttpResponse response) {
    std::lock_guard lock(mutex_);
    // Replaces an earlier response for the URL. Fetch leaves the entry in place, so it answers
    // repeated fetches too.
    fetchResponses_[std::move(url)] = std::move(response);
}

}  // namespace engine
