// The service's backend slot; the libcurl backend is made on first use.
#include "platform/net/Http.h"

#include <mutex>

#include "platform/core/Dispatcher.h"
#include "platform/net/CurlHttpBackend.h"

namespace engine {
namespace {

std::mutex& SlotMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<HttpBackend>& Slot() {
    // A backend destroyed at exit still delivers its unfinished transfers through the
    // dispatcher, so the dispatcher's queue must be made first (and so destroyed last).
    Dispatcher::PendingCount();
    static std::shared_ptr<HttpBackend> backend;
    return backend;
}

}  // namespace

std::shared_ptr<HttpBackend> Http::backend() {
    std::lock_guard lock(SlotMutex());
    if (!Slot()) {
        Slot() = std::make_shared<CurlHttpBackend>(CurlHttpBackend::Drive::Worker);
    }
    return Slot();
}

void Http::SetBackend(std::shared_ptr<HttpBackend> backend) {
    std::shared_ptr<HttpBackend> previous;
    {
        std::lock_guard lock(SlotMutex());
        previous = std::move(Slot());
        Slot() = std::move(backend);
    }
    // `previous` may join a worker thread as it goes; not under the slot's lock.
}

std::shared_ptr<HttpTransfer> Http::Start(HttpRequestOptions options,
                                          HttpTransfer::Completion completion) {
    auto transfer = std::make_shared<HttpTransfer>(std::move(options), std::move(completion));
    backend()->Start(transfer);
    return transfer;
}

HttpResult Http::Fetch(const HttpRequestOptions& options) {
    return backend()->Fetch(options);
}

HttpResult Http::Get(std::string url, std::chrono::milliseconds timeout) {
    HttpRequestOptions options = HttpRequestOptions::Get(std::move(url));
    options.timeout = timeout;
    return Fetch(options);
}

void Http::Poll() {
    std::shared_ptr<HttpBackend> current;
    {
        std::lock_guard lock(SlotMutex());
        current = Slot();
    }
    if (current) {
        current->Poll();
    }
}

}  // namespace engine
