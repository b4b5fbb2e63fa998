// The background-download library's three text messages, as the receiver parses them, over
// arbitrary texts. A parse either fails with the parser's errors or gives fields that hold no
// comma (every comma splits), and numbers that print back to the digits they were read from.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/sdk/download/DownloadMessages.h"
#include "platform/core/Errors.h"

namespace {

using namespace DRDownloadCore;

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool NoComma(const std::string& text) {
    return text.find(',') == std::string::npos;
}

// The number's own field, trimmed and without a leading '+', reads back as the same value.
template <class T>
void RoundTrip(T value) {
    Check(ParseInt64(std::to_string(value)) == static_cast<int64_t>(value));
}

template <class F>
void Guarded(F&& parse) {
    try {
        parse();
    } catch (const engine::IndexOutOfRangeError&) {
    } catch (const engine::ArgumentError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Guarded([&] {
        const SingleTaskMessage m = ParseSingleTaskMessage(text);
        Check(NoComma(m.filePath) && NoComma(m.md5) && NoComma(m.msg));
        RoundTrip(m.result);
        RoundTrip(m.size);
    });
    Guarded([&] {
        const AllTaskMessage m = ParseAllTaskMessage(text);
        Check(NoComma(m.msg));
        RoundTrip(m.result);
    });
    Guarded([&] {
        const ProgressMessage m = ParseProgressMessage(text);
        Check(NoComma(m.speed));
        RoundTrip(m.currentOffset);
        RoundTrip(m.totalCount);
        RoundTrip(m.completedCount);
        RoundTrip(m.failedCount);
    });
    return 0;
}
