// The records that travel with the maker's SDK requests and answers: a product of the price
// query, the ids of the bound outside accounts, and a user event.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/sdk/account/SdkUtil.h"

class DramSelSdkProduct : public std::enable_shared_from_this<DramSelSdkProduct> {
public:
    std::optional<std::string> id;
    std::optional<std::string> currenct;  // the currency
    std::optional<std::string> price;
    int64_t pricem = 0;
    std::optional<std::string> desc;
    std::optional<std::string> name;
};

class DramselSdkUserBindInfo : public std::enable_shared_from_this<DramselSdkUserBindInfo> {
public:
    static constexpr const char* APPLE = "applestore";
    static constexpr const char* FACEBOOK = "facebook";
    static constexpr const char* GOOGLE = "google";
    static constexpr const char* PHONE = "phone";

    std::optional<std::string> applekey;
    std::optional<std::string> facebookKey;
    std::optional<std::string> googleKey;
    std::optional<std::string> phoneKey;

    // Another platform key logs that it is not supported (never the key).
    void SetBindInfo(const std::string& platform, std::optional<std::string> key);
    // The empty text for another key (and for a field never set).
    std::string GetBindInfo(const std::string& platform) const;
    void UnBindInfo(const std::optional<std::string>& platform);
    bool IsBindFaceBook() const;
    bool IsBindApple() const;
    bool IsBindGoogle() const;
    bool IsBindPhone() const;

private:
    std::optional<std::string>* FieldOf(const std::string& platform);
};

class DramselUserEvent : public std::enable_shared_from_this<DramselUserEvent> {
public:
    explicit DramselUserEvent(std::optional<std::string> eventType) : type(std::move(eventType)) {}

    std::optional<std::string> type;
    std::shared_ptr<TextDictionary> param;  // null until the first parameter

    // A key already present is an error raised to the caller.
    void AddParam(std::string key, std::string data);
};
