// The mainland publisher's account SDK manager: requests of the scripts become activity calls
// (failures caught and logged), answers come back to `VorrentaCallBackListerner`. The shell
// neither starts it nor adds its receiver in this build; the scripts may call it. Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/sdk/account/ISDKMgr.h"
#include "host/sdk/account/LoginData.h"
#include "host/sdk/account/SdkUtil.h"

class VorrentaSdkMgr : public ISDKMgr, public std::enable_shared_from_this<VorrentaSdkMgr> {
public:
    static constexpr const char* HUAWEI_CHANNEL_ID = "25";
    static constexpr const char* YYB_CHANNEL_ID = "48";

    // Made on first read; reads the sandbox key from the edition settings (throws naming the
    // setting when it is missing).
    static VorrentaSdkMgr& inst();
    static void Reset();
    VorrentaSdkMgr();

    static bool get_isDebug();
    static void set_isDebug(bool value);
    static inline bool checkSimulator = true;
    static ArgumentDictionary& values();
    static void Log(const std::string& msg);
    // The activity's "Getkey" answer plus the edition's key offset; failures reach the caller.
    static int32_t GetKey(int32_t key);

    void Init();
    void Login(int32_t code);
    void TryLogin();
    void OnGatewayLogined();
    void OnLoginGatewayFailed();
    void OnLoginTimeOut();
    void GoLoginScene() override;
    void LocalLogout();
    void Logout();
    void ClearLoginData();
    void CreateRole(int32_t id, std::string name, int32_t level, std::string time,
                    std::string viplv, int32_t balance);
    void ChooseServer(std::string cp_id, std::string cp_name);
    void EnterServer(std::string cp_id, std::string cp_name, int32_t id, std::string name,
                     std::string time, int32_t level, std::string viplv, int32_t balance);
    void LevelUp(int32_t level);
    void LevelUp();
    void ShowPrivate();
    void ShowLicence();
    void Pay(std::string idStr, int32_t cost, std::string productName, int32_t count,
             std::string tradeNo, std::string subject, std::string extInfo, std::string playerName,
             std::string notify_url, std::string order_sign);
    void onBackPressed();
    void GetFreeUrl(std::string url);
    void ShareWithImage(std::string title, std::string content, std::string imagePath);
    void DeleteAccount();
    void DeleteAccountForUO(std::string roleName, std::string serverName, std::string level,
                            std::string time);
    void Service(std::string playerId, std::string playerName, std::string customeData,
                 std::string device_orientation);
    void OpenWeb(std::string url);
    void callSdkApi(const std::string& apiName, const std::optional<std::string>& jsonStr) override;
    void DictClear();
    void DictAdd(std::string key, std::string val);
    std::string Dict2Json();
    // Opens url in the system browser unless isTapTap.
    void OpenURL(const std::string& url);
    // Opens the game's home page.
    void OpenURL();
    bool isHuawei() const;
    void InitData(const std::string&) {}
    void DCStop() {}
    void UploadException(const std::string&, const std::string&, const std::string&) {}
    void DoTaTUpdateGame() {}
    void OpenMiniProgram(const std::string&, const std::string&) {}

    LoginType loginType() const override { return LoginType::PLATFORM_INNER; }
    void set_isPlatform(bool value) override { isPlatform = value; }
    bool get_isPlatform() const override { return isPlatform; }
    // Always "0"; writing "48" sets isTencent.
    std::string get_channelUID() const { return "0"; }
    void set_channelUID(const std::string& value);
    LoginData get_loginData() const { return loginData; }
    void set_loginData(LoginData value) { loginData = std::move(value); }
    // uid, token and sessionId all set (the platform, always empty here, is not tested).
    bool IsLoginPresent() const;

    bool isTapTap = false;
    SDKState state = SDKState::UNINIT;
    LoginData loginData;
    std::string sandboxKey;  // a secret: never logged
    bool isLoginGetWay = false;
    bool isInitDataSDK = false;
    bool isPlatform = false;
    bool isTencent = false;
    std::optional<std::string> payId;
    bool isLocalExit = false;
    std::string serverId = "0";

private:
    static inline std::shared_ptr<VorrentaSdkMgr> _inst;
};
