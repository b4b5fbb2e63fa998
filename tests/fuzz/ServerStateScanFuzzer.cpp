// The server-state answer's scan over arbitrary bodies: the same answer as the regular
// expression it replaces on bodies short enough for std::regex's recursion, and no failure on
// any body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>

#include "host/patch/version/ServerStateScan.h"

namespace {

ServerStateScan ByRegex(const std::string& body) {
    static const std::regex pattern(R"("state":\w+)");
    bool any = false;
    for (auto it = std::sregex_iterator(body.begin(), body.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        if (it->str() != "\"state\":1") {
            return ServerStateScan::Running;
        }
        any = true;
    }
    return any ? ServerStateScan::AllMaintain : ServerStateScan::NoState;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    const ServerStateScan scanned = ScanServerStates(body);
    if (size <= 512 && scanned != ByRegex(body)) {
        std::abort();
    }
    return 0;
}
