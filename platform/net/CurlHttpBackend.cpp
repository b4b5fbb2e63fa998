// The multi loop. Only the driving thread (the worker, or the one calling Poll) touches the
// multi handle and the easy handles; other threads hand over new transfers through `incoming`
// under the mutex and wake the loop with curl_multi_wakeup, which libcurl allows from any
// thread. An abort only raises the transfer's flag and wakes the loop, which removes the handle.
// Stall limits are checked by the loop too, which never waits past the nearest one.
#include "platform/net/CurlHttpBackend.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/net/CurlRequest.h"

namespace engine {
namespace {

constexpr int kWorkerWaitMs = 1000;

}  // namespace

struct CurlHttpBackend::Engine {
    explicit Engine(CurlHttpSettings clientSettings) : settings(std::move(clientSettings)) {
        EnsureCurlInitialized();
        multi = curl_multi_init();
    }
    ~Engine() {
        for (auto& [easy, request] : active) {
            curl_multi_remove_handle(multi, easy);
            request->transfer()->Finish(request->ResultWithout(true));
        }
        active.clear();
        for (auto& transfer : incoming) {
            CurlRequest request(transfer->options(), transfer, settings);
            transfer->Finish(request.ResultWithout(true));
        }
        curl_multi_cleanup(multi);
    }

    void Wake() { curl_multi_wakeup(multi); }

    // One pass: adopt new transfers, drop aborted ones, advance, collect finished ones, and
    // wait up to `waitMs` for activity.
    void Step(int waitMs) {
        std::vector<std::shared_ptr<HttpTransfer>> arrived;
        {
            std::lock_guard lock(mutex);
            arrived.swap(incoming);
        }
        for (auto& transfer : arrived) {
            Adopt(std::move(transfer));
        }
        DropEnded();
        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) {
                continue;
            }
            CURL* easy = message->easy_handle;
            CURLcode code = message->data.result;
            auto found = active.find(easy);
            if (found == active.end()) {
                continue;
            }
            std::unique_ptr<CurlRequest> request = std::move(found->second);
            active.erase(found);
            curl_multi_remove_handle(multi, easy);
            request->transfer()->Finish(request->Result(code));
        }
        DropEnded();
        if (waitMs > 0) {
            curl_multi_poll(multi, nullptr, 0, WaitBeforeStall(waitMs), nullptr);
        }
    }

    // Takes off the handles of aborted transfers and of those past their stall limit.
    void DropEnded() {
        const auto now = CurlRequest::Clock::now();
        for (auto it = active.begin(); it != active.end();) {
            CurlRequest& request = *it->second;
            const auto deadline = request.stallDeadline();
            const bool aborted = request.transfer()->abortRequested();
            if (aborted || (deadline && now >= *deadline)) {
                curl_multi_remove_handle(multi, it->first);
                request.transfer()->Finish(aborted ? request.ResultWithout(true)
                                                   : request.ResultStalled());
                it = active.erase(it);
            } else {
                ++it;
            }
        }
    }

    int WaitBeforeStall(int waitMs) const {
        const auto now = CurlRequest::Clock::now();
        auto wait = std::chrono::milliseconds(waitMs);
        for (const auto& [easy, request] : active) {
            if (const auto deadline = request->stallDeadline()) {
                // Rounded up, so the wake-up lands at or after the deadline.
                auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now);
                wait = std::clamp(left, std::chrono::milliseconds(0), wait);
            }
        }
        return static_cast<int>(wait.count());
    }

    void Adopt(std::shared_ptr<HttpTransfer> transfer) {
        auto request = std::make_unique<CurlRequest>(transfer->options(), transfer, settings);
        if (transfer->abortRequested()) {
            transfer->Finish(request->ResultWithout(true));
            return;
        }
        if (!request->ready() || curl_multi_add_handle(multi, request->easy()) != CURLM_OK) {
            transfer->Finish(request->ResultWithout(false));
            return;
        }
        CURL* easy = request->easy();
        active.emplace(easy, std::move(request));
    }

    const CurlHttpSettings settings;
    CURLM* multi = nullptr;
    std::mutex mutex;                                     // guards incoming and stopping
    std::vector<std::shared_ptr<HttpTransfer>> incoming;  // started, not yet adopted
    bool stopping = false;
    std::map<CURL*, std::unique_ptr<CurlRequest>> active;  // driving thread only
    std::thread worker;
};

CurlHttpBackend::CurlHttpBackend(Drive drive, CurlHttpSettings settings)
    : drive_(drive), settings_(settings), engine_(std::make_shared<Engine>(std::move(settings))) {
    if (drive_ == Drive::Worker) {
        engine_->worker = std::thread([engine = engine_.get()] {
            for (;;) {
                {
                    std::lock_guard lock(engine->mutex);
                    if (engine->stopping) {
                        return;
                    }
                }
                engine->Step(kWorkerWaitMs);
            }
        });
    }
}

CurlHttpBackend::~CurlHttpBackend() {
    if (engine_->worker.joinable()) {
        {
            std::lock_guard lock(engine_->mutex);
            engine_->stopping = true;
        }
        engine_->Wake();
        engine_->worker.join();
    }
}

void CurlHttpBackend::Start(std::shared_ptr<HttpTransfer> transfer) {
    std::weak_ptr<Engine> weak = engine_;
    transfer->SetAbortNotifier([weak] {
        if (auto engine = weak.lock()) {
            engine->Wake();
        }
    });
    {
        std::lock_guard lock(engine_->mutex);
        engine_->incoming.push_back(std::move(transfer));
    }
    engine_->Wake();
}

void CurlHttpBackend::Poll() {
    if (drive_ == Drive::FramePoll) {
        engine_->Step(0);
    }
}

HttpResult CurlHttpBackend::Fetch(const HttpRequestOptions& options) {
    CurlRequest request(options, nullptr, settings_);
    if (!request.ready()) {
        return request.ResultWithout(false);
    }
    CURLcode code = curl_easy_perform(request.easy());
    return request.Result(code);
}

}  // namespace engine
