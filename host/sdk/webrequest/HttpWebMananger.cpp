/*
 * Sends form POSTs and routes each outcome to a callback or the error log. CreatePostHttpResponse
 * fills in the options, ties the transfer to a RequestState through a shared holder and starts it;
 * the completion empties that holder and calls RespCallback.
 */
#include "host/sdk/webrequest/HttpWebMananger.h"

#include "host/sdk/webrequest/WebRequestSettings.h"
#include "host/sdk/webrequest/WebRequestTexts.h"
#include "platform/core/Log.h"
#include "platform/net/Http.h"

namespace Hesksdk::webrequest {

std::string& HttpWebMananger::DefaultUserAgent() {
    static std::string agent = webrequest_settings::FormPostUserAgent();
    return agent;
}

std::shared_ptr<RequestState> HttpWebMananger::CreatePostHttpResponse(
    const std::string& url, const FormParameters* parameters, const std::string& charset,
    ResponseCallback onRespone) {
    (void)charset;  // the texts are UTF-8 already
    engine::HttpRequestOptions options;
    options.url = url;
    options.method = "POST";
    options.contentType = "application/x-www-form-urlencoded";
    options.userAgent = DefaultUserAgent();
    options.http10 = true;
    options.timeout = std::chrono::milliseconds(kTimeoutMs);
    options.delivery = engine::HttpDelivery::Worker;
    // The pairs {a,1} and {b,2} give the body "a=1&b=2".
    if (parameters != nullptr) {
        bool first = true;
        for (const auto& [key, value] : *parameters) {
            options.body += (first ? "" : "&") + key + "=" + value;
            first = false;
        }
    }
    // The state is made before the request starts, so the completion always finds it.
    auto holder = std::make_shared<std::shared_ptr<RequestState>>();
    // Until completion, the state owns the transfer, whose completion owns the holder, which owns
    // the state; this ring keeps a request alive when the caller drops it.
    auto transfer = std::make_shared<engine::HttpTransfer>(
        std::move(options), [holder](engine::HttpResult result) {
            // Moving the state out breaks the ring, and the local copy keeps the state valid
            // during the callback.
            const std::shared_ptr<RequestState> state = std::move(*holder);
            if (state) {
                RespCallback(*state, result);
            }
        });
    *holder = std::make_shared<RequestState>(transfer, std::move(onRespone));
    // Copied before Start, since the worker may empty the holder before Start returns.
    std::shared_ptr<RequestState> state = *holder;
    engine::Http::backend()->Start(transfer);
    return state;
}

void HttpWebMananger::RespCallback(const RequestState& state, const engine::HttpResult& result) {
    if (!result.succeeded()) {
        engine::Log::Error(std::string(webrequest_texts::kRespond) + result.error);
        return;
    }
    // An empty callback is allowed; the answer is then discarded.
    if (state.onRespone) {
        state.onRespone(result.BodyText());
    }
}

}  // namespace Hesksdk::webrequest
