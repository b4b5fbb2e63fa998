// The account SDK's readers of the Android side's texts over arbitrary bytes: an answer object
// either reads or fails with the conversion's prefix, and a deep link either gives two values
// that lie inside one run of the text without '&' or white space, or fails as no link.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/sdk/account/SdkUtil.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool Plain(const std::string& value) {
    for (char c : value) {
        if (c == '&' || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const AnswerDictionary members = SdkUtil::Json2Dictionary(text);
        (void)members;
    } catch (const std::runtime_error& error) {
        Check(std::string(error.what()).rfind("json 转 dictionary 异常", 0) == 0);
    }
    try {
        const auto link = SdkUtil::Url2DramselSdkDeepLink(text);
        Check(link && link->page && link->arg);
        Check(Plain(*link->page) && Plain(*link->arg));
        Check(text.find(*link->page) != std::string::npos);
        Check(text.find(*link->arg) != std::string::npos);
    } catch (const DeepLinkError&) {
    }
    return 0;
}
