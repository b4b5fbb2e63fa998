// The maker's account SDK manager: one plain object made on first use. Every request becomes an
// activity call on the current Android activity; the answers come back to the receiver
// `DramselSdkCallback`, which drives the login state machine and calls the scripts. Main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/sdk/account/ISDKMgr.h"
#include "host/sdk/account/LoginData.h"
#include "host/sdk/account/SdkUtil.h"
#include "host/sdk/dramsel/DramselSdkRecords.h"

class DramselSdkMgr : public ISDKMgr, public std::enable_shared_from_this<DramselSdkMgr> {
public:
    static DramselSdkMgr& inst();
    // Drops the instance and the argument dictionary (tests).
    static void Reset();

    // The debug switch of Log (true at first).
    static bool get_isDebug();
    static void set_isDebug(bool value);
    // The JSON argument of Pay and UserEventUpload.
    static ArgumentDictionary& values();
    static void Log(const std::string& msg);

    // Starts the account SDK ("Init" with the gateway state) without waiting for its answer; a
    // failure of the call is logged with its stack trace, so start-up goes on.
    void Init();
    // How often Init ran (the start-up chain runs it once).
    int initCount() const { return init_count_; }

    void Login(int32_t code);
    void TryLogin();
    void OnGatewayLogined();
    void OnLoginGatewayFailed();
    void OnLoginTimeOut();
    void GoLoginScene() override;
    void LocalLogout();
    void Logout();
    void UserEventUpload(DramselUserEvent& data);
    void Pay(std::string productId, std::string productName, std::string productDesc,
             std::string totalFee, std::string ratio, std::string prodCount, std::string coinNum,
             std::string serverId, std::string serverName, std::string serverCode,
             std::string roleId, std::string roleName, std::string roleLevel,
             std::string payNotifyUrl, std::string vip, std::string orderID, std::string extension,
             std::string orderSign);
    void Share(const std::string& path);
    void Delete();
    void BindFaceBook();
    void BindApple();
    void BindGoogle();
    void BindPhone();
    void UnBindFaceBook();
    void UnBindApple();
    void UnBindGoogle();
    void UnBindPhone();
    void UnBindGameCenter();
    void Query(const std::vector<std::string>& productIds);
    bool ExistProduct(const std::string& id) const;
    std::shared_ptr<DramSelSdkProduct> GetProduct(const std::string& id) const;
    bool CanTriggerDeepLinking() const;
    void TriggerDeepLinking();
    // The activity call; a failure reaches the caller.
    void callSdkApi(const std::string& apiName, const std::optional<std::string>& jsonStr) override;
    void onBackPressed() {}

    LoginType loginType() const override { return LoginType::PLATFORM; }
    void set_isPlatform(bool value) override { isPlatform = value; }
    bool get_isPlatform() const override { return isPlatform; }
    LoginData get_loginData() const { return loginData; }
    void set_loginData(LoginData value) { loginData = std::move(value); }

    SDKState state = SDKState::UNINIT;
    LoginData loginData;
    bool enterGetWay = false;
    std::shared_ptr<DramselSdkUserBindInfo> bindInfo = std::make_shared<DramselSdkUserBindInfo>();
    std::optional<std::string> lastUnbindPlatform;
    // Products of the query answers by id; a later answer replaces a record. Never emptied.
    std::map<std::string, std::shared_ptr<DramSelSdkProduct>> products;
    bool isPlatform = false;
    std::optional<std::string> cacheUrl;
    std::optional<std::string> payId;
    // The SDK channel id that the version request sends; this build has one channel.
    std::string channelUID = "0";
    std::string serverId = "0";
    std::string serverName;

    DramselSdkMgr();

private:
    void Unbind(const char* platform, bool bound, const char* method);

    int init_count_ = 0;
    static inline std::shared_ptr<DramselSdkMgr> _inst;
};
