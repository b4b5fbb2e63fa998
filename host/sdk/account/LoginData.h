// The stored SDK login: a value record, copied on assignment. A new record holds four nulls.
#pragma once

#include <optional>
#include <string>

struct LoginData {
    std::optional<std::string> uid;
    std::optional<std::string> token;
    std::optional<std::string> sessionId;
    std::optional<std::string> platform;

    void SetData(std::string platform, std::string id, std::string t, std::string session);
    void Clear();
    // True when any of the four is null or empty.
    bool isEmpty() const;
};
