// The interface behind every HTTP user: the libcurl backend in the program, a driven fake in
// tests. Chosen at start-up through Http::SetBackend.
#pragma once

#include <memory>

#include "platform/net/HttpTransfer.h"
#include "platform/net/HttpTypes.h"

namespace engine {

class HttpBackend {
public:
    virtual ~HttpBackend() = default;

    // Takes the transfer over; thread-safe. Its completion runs once, however it ends.
    virtual void Start(std::shared_ptr<HttpTransfer> transfer) = 0;
    // One step of a backend driven by the frame loop; the others do nothing.
    virtual void Poll() {}
    // Blocks the calling thread until the request ends; the options' delivery is ignored.
    virtual HttpResult Fetch(const HttpRequestOptions& options) = 0;
};

}  // namespace engine
