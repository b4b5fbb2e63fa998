/*
 * Parses the message once, in the constructor, into a map of texts that the accessors look up by
 * name. Unreadable text and missing or malformed members all leave as MessageError, so one catch
 * covers them.
 */
#include "host/sdk/account/SdkMessage.h"

#include <charconv>

namespace {
constexpr const char* kMissing = "the message lacks the required member ";
constexpr const char* kNotInteger = "the message's member is not a decimal integer: ";
}  // namespace

SdkMessage::SdkMessage(const std::string& text) {
    try {
        members_ = SdkUtil::Json2Dictionary(text);
    } catch (const std::runtime_error& error) {
        throw MessageError(error.what());
    }
}

std::optional<std::string> SdkMessage::Required(std::string_view name) const {
    auto it = members_.find(name);
    if (it == members_.end()) {
        throw MessageError(kMissing + std::string(name));
    }
    return it->second;
}

std::optional<std::string> SdkMessage::Optional(std::string_view name) const {
    auto it = members_.find(name);
    // Absent and present-as-null both come back as nullopt; Has tells them apart.
    return it == members_.end() ? std::nullopt : it->second;
}

bool SdkMessage::Has(std::string_view name) const {
    return members_.find(name) != members_.end();
}

int32_t SdkMessage::RequiredInt(std::string_view name) const {
    const std::optional<std::string> text = Required(name);
    int32_t value = 0;
    if (!text || text->empty()) {
        throw MessageError(kNotInteger + std::string(name));
    }
    const char* begin = text->data();
    const char* end = begin + text->size();
    if (*begin == '+') {
        ++begin;  // a leading sign is part of a decimal integer's text
    }
    auto [at, error] = std::from_chars(begin, end, value);
    // Parsing stops at the first character that does not fit: "12a" leaves at before end, and
    // "2147483648" sets the range error, so both are refused.
    if (error != std::errc() || at != end || begin == end) {
        throw MessageError(kNotInteger + std::string(name));
    }
    return value;
}
