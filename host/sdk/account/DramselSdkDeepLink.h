// A deep link parsed into its page and argument, handed to the script function "OnDeepLinking".
// An engine object only so that the script host can hand it to a script function as an object.
#pragma once

#include <optional>
#include <string>

#include "platform/core/Object.h"

class DramselSdkDeepLink : public engine::Object {
public:
    DramselSdkDeepLink(std::optional<std::string> page, std::optional<std::string> arg);

    std::optional<std::string> page;
    std::optional<std::string> arg;

    // True when page or arg is null or empty.
    bool IsEmpty() const;
    void Clear();
};
