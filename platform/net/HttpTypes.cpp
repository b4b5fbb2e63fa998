// Request shortcuts and header look-up.
#include "platform/net/HttpTypes.h"

#include <algorithm>
#include <cctype>

namespace engine {

// Builds request options for GET and POST and finds a response header by name. Both factories
// start from the struct's defaults and move their arguments in, so a GET simply keeps the default
// method.
HttpRequestOptions HttpRequestOptions::Get(std::string url) {
    HttpRequestOptions options;
    options.url = std::move(url);
    return options;
}

HttpRequestOptions HttpRequestOptions::Post(std::string url, std::string body,
                                            std::string contentType) {
    HttpRequestOptions options;
    options.url = std::move(url);
    options.method = "POST";
    options.body = std::move(body);
    options.contentType = std::move(contentType);
    return options;
}

std::string HttpResult::Header(std::string_view name) const {
    auto same = [name](const HttpHeader& header) {
        // Both ranges are compared to their ends, so "Content-Type" matches "content-type" but not
        // "Content".
        return std::equal(header.name.begin(), header.name.end(), name.begin(), name.end(),
                          [](char a, char b) {
                              // tolower is undefined for negative values, which a plain char can
                              // hold for non-ASCII bytes.
                              return std::tolower(static_cast<unsigned char>(a)) ==
                                     std::tolower(static_cast<unsigned char>(b));
                          });
    };
    auto found = std::find_if(headers.begin(), headers.end(), same);
    // A header sent with an empty value looks the same as an absent one.
    return found == headers.end() ? std::string() : found->value;
}

}  // namespace engine
