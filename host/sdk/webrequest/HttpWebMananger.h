// The publisher folders' form-POST client: an asynchronous HTTP/1.0 form POST with a 2000 ms
// time-out whose text answer reaches a callback on a worker thread of the HTTP stack. Server
// certificates are validated normally; nothing here changes a process-wide policy.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/HttpTransfer.h"

namespace Hesksdk::webrequest {

using ResponseCallback = std::function<void(const std::string& text)>;
// A form's pairs in their order.
using FormParameters = std::vector<std::pair<std::string, std::string>>;

class RequestState {
public:
    RequestState(std::shared_ptr<engine::HttpTransfer> request, ResponseCallback onRespone)
        : request(std::move(request)), onRespone(std::move(onRespone)) {}

    const std::shared_ptr<engine::HttpTransfer> request;
    const ResponseCallback onRespone;
};

class HttpWebMananger {
public:
    inline static constexpr int kTimeoutMs = 2000;

    // The user agent: the edition settings' "formPostUserAgent" (our own value when left out),
    // read on first use.
    static std::string& DefaultUserAgent();

    // parameters null or empty: no body. Else "k=v" pairs joined by "&", in order, unescaped.
    // The body is text in UTF-8, which is what `charset` names for every caller.
    static std::shared_ptr<RequestState> CreatePostHttpResponse(const std::string& url,
                                                                const FormParameters* parameters,
                                                                const std::string& charset,
                                                                ResponseCallback onRespone);

    // A request's end: the answer text to onRespone, or "respond:" + the failure logged.
    static void RespCallback(const RequestState& state, const engine::HttpResult& result);
};

}  // namespace Hesksdk::webrequest
