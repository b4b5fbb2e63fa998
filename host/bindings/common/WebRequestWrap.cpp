// The web request on its asynchronous-operation base: its progress, byte count, outcome and
// body text, and Abort.
#include "host/bindings/common/WebRequestWrap.h"

#include <cstdint>
#include <string>

#include "platform/core/AsyncOperation.h"
#include "platform/lua/LuaBinding.h"
#include "platform/net/WebRequest.h"

namespace {

using engine::WebRequest;

// The cast to a signed 64-bit integer keeps large counts whole: 3000000000 would not fit a 32-bit
// int.
int64_t DownloadedBytes(const WebRequest& self) {
    return static_cast<int64_t>(self.downloadedBytes());
}
int ResponseCode(const WebRequest& self) {
    return static_cast<int>(self.responseCode());
}
// Returns a string of its own, so the result does not depend on the request staying alive.
std::string Error(const WebRequest& self) {
    return self.error();
}
std::string Text(const WebRequest& self) {
    return self.text();
}

}  // namespace

void engine_WebRequestWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // Naming AsyncOperation as the base links the request to isDone, progress and priority, which
    // are not bound again here. No New is bound, so this table cannot make a request.
    Class<WebRequest, engine::AsyncOperation>(state, "WebRequest")
        .Function<Fn<&WebRequest::Abort>>("Abort")
        .ToString()
        .Property<&WebRequest::downloadProgress>("downloadProgress")
        .Property<&DownloadedBytes>("downloadedBytes")
        .Property<&ResponseCode>("responseCode")
        .Property<&Error>("error")
        .Property<&Text>("text")
        .End();
}
