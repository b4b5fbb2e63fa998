// The Japanese and US editions' managers: the common interface only; those editions' scripts
// drive the SDK through callSdkApi. Nothing in the host calls them in this build. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "host/sdk/account/ISDKMgr.h"
#include "host/sdk/account/SdkUtil.h"

// What both managers share: a failed activity call is logged with its stack trace, and the
// call line is logged always, after the call.
class HeskSdkMgrBase : public ISDKMgr {
public:
    void GoLoginScene() override;
    void callSdkApi(const std::string& apiName, const std::optional<std::string>& jsonStr) override;
    LoginType loginType() const override { return LoginType::PLATFORM_INNER; }
    void set_isPlatform(bool value) override { isPlatform = value; }
    bool get_isPlatform() const override { return isPlatform; }

    bool isPlatform = false;
    std::string channelUID = "0";
};

class HeskUSSdkMgr : public HeskSdkMgrBase, public std::enable_shared_from_this<HeskUSSdkMgr> {
public:
    static constexpr const char* ANDROID_CHANNEL_ID = "0";
    static constexpr const char* IOS_CHANNEL_ID = "1";
    static constexpr const char* ANDROID_AMAZON_CHANNEL_ID = "3";

    static HeskUSSdkMgr& inst();
    static void Reset();

private:
    static inline std::shared_ptr<HeskUSSdkMgr> _inst;
};

class HeskJPSdkMgr : public HeskSdkMgrBase, public std::enable_shared_from_this<HeskJPSdkMgr> {
public:
    static constexpr const char* ANDROID_CHANNEL_ID = "0";
    static constexpr const char* IOS_CHANNEL_ID = "1";
    static constexpr const char* ANDROID_AU_CHANNEL_ID = "2";
    static constexpr const char* ANDROID_AMAZON_CHANNEL_ID = "3";

    static HeskJPSdkMgr& inst();
    static void Reset();

private:
    static inline std::shared_ptr<HeskJPSdkMgr> _inst;
};

class HeskUserEvent {
public:
    explicit HeskUserEvent(std::optional<std::string> eventType) : type(std::move(eventType)) {}

    std::optional<std::string> type;
    std::shared_ptr<TextDictionary> param;  // null until the first parameter

    // A key already present is an error raised to the caller.
    void AddParam(std::string key, std::string data);
};
