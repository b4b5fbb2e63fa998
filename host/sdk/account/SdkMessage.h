// One receiver message read as an answer object: required members fail the message when
// absent, optional ones have a default; "code" members must be decimal integers. A failure is
// a MessageError, which the receiver logs as the message's drop.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "host/sdk/account/SdkUtil.h"

struct MessageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SdkMessage {
public:
    // Throws MessageError with Json2Dictionary's text when the text is no JSON object.
    explicit SdkMessage(const std::string& text);

    // The member's text (null when the member is present as null).
    std::optional<std::string> Required(std::string_view name) const;
    std::optional<std::string> Optional(std::string_view name) const;
    bool Has(std::string_view name) const;
    // The required member as a decimal 32-bit integer.
    int32_t RequiredInt(std::string_view name) const;

private:
    AnswerDictionary members_;
};
