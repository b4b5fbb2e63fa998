/*
 * Drives the publisher's SDK through named calls on the Android activity and keeps the login state
 * that its answers change. Most operations fill the shared argument dictionary, turn it into JSON
 * and go through callSdkApi; the answers come in through VorrentaCallBackListerner, which writes
 * state, loginData and payId here. A login moves from INITED through LOGGING to SDKLOGINED, then
 * the record is handed to the scripts, and their gateway result ends it in LOGINED or
 * GATEWAYFIALED. Settings are read from the package, and a missing one throws.
 */
#include "host/sdk/vorrenta/VorrentaSdkMgr.h"

#include "host/patch/version/EditionSettings.h"
#include "host/patch/version/VersionMgr.h"
#include "host/sdk/account/SdkHost.h"
#include "host/sdk/account/SdkTexts.h"
#include "host/sdk/vorrenta/VorrentaTexts.h"
#include "platform/core/Log.h"
#include "platform/device/UrlOpener.h"

namespace T = vorrenta_texts;
using sdk_account::CallScript;

namespace {

[[noreturn]] void MissingSetting(const char* name) {
    throw EditionSettingsError(std::string(T::kNoSetting) + "\"" + name + "\"");
}

// The path is appended as it stands, so any slash between host and path must come from one of the
// two.
std::string PublisherPage(const char* path) {
    const EditionSettings settings = EditionSettings::FromPackage();
    if (settings.publisherWebHost.empty()) {
        MissingSetting("publisherWebHost");
    }
    return settings.publisherWebHost + path;
}

bool Filled(const std::optional<std::string>& text) {
    return text && !text->empty();
}

}  // namespace

// The object cannot exist without a sandbox key. When this throws, inst() has stored nothing, and
// its next call tries again.
VorrentaSdkMgr::VorrentaSdkMgr() {
    sandboxKey = EditionSettings::FromPackage().sdkSandboxKey;
    if (sandboxKey.empty()) {
        MissingSetting("sdkSandboxKey");
    }
}

VorrentaSdkMgr& VorrentaSdkMgr::inst() {
    if (!_inst) {
        _inst = std::make_shared<VorrentaSdkMgr>();
    }
    return *_inst;
}

// The dictionary and the two switches live outside the instance, so they are restored by hand. A
// reference obtained from inst() earlier must not be used afterwards.
void VorrentaSdkMgr::Reset() {
    _inst.reset();
    values().Clear();
    checkSimulator = true;
    sdk_account::VorrentaDebug().isDebug = true;
}

bool VorrentaSdkMgr::get_isDebug() {
    return sdk_account::VorrentaDebug().isDebug;
}

void VorrentaSdkMgr::set_isDebug(bool value) {
    sdk_account::VorrentaDebug().isDebug = value;
}

// One dictionary serves both the scripts' DictAdd and the calls built here. Each builder clears it
// first, which discards what the scripts had collected, and its arguments stay in it after the
// call, where Dict2Json would still return them.
ArgumentDictionary& VorrentaSdkMgr::values() {
    static ArgumentDictionary dictionary;
    return dictionary;
}

void VorrentaSdkMgr::Log(const std::string& msg) {
    sdk_account::VorrentaDebug().Log(msg);
}

int32_t VorrentaSdkMgr::GetKey(int32_t key) {
    // Checked before the activity is called, so a missing offset throws without a call being made.
    const std::optional<int32_t> offset = EditionSettings::FromPackage().sdkKeyOffset;
    if (!offset) {
        MissingSetting("sdkKeyOffset");
    }
    // Goes past callSdkApi because the answer is needed; nothing is caught here. An answer of
    // 2147483647 with an offset of 1 wraps to -2147483648.
    const int32_t answer = sdk_account::CallActivityInt("Getkey", key);
    // Logged without arguments, so neither the key nor the answer appears in the log.
    Log(sdk_account::CallLine("Getkey", std::nullopt));
    // Wraps as the platform's integers do; a signed overflow is no result.
    return static_cast<int32_t>(static_cast<uint32_t>(answer) + static_cast<uint32_t>(*offset));
}

void VorrentaSdkMgr::Init() {
    callSdkApi("InitGameSdkProxy", std::nullopt);
}

// The argument is ignored; the current state alone decides what happens.
void VorrentaSdkMgr::Login(int32_t) {
    switch (state) {
        case SDKState::UNINIT:
            Log(sdk_texts::kNotInited);
            break;
        case SDKState::INITED:
        case SDKState::LOGOUT:
            // LoginSuccess, LoginFailed or OnLoginTimeOut moves the state on from here; until then
            // a further Login just logs.
            state = SDKState::LOGGING;
            Log(T::kInnerLogin);
            break;
        case SDKState::LOGGING:
            Log(sdk_texts::kLogging);
            break;
        case SDKState::SDKLOGINED:
            // The flag means that the record already went to the scripts, so a second press does
            // not hand it over twice.
            if (!isLoginGetWay) {
                TryLogin();
            }
            Log(sdk_texts::kGatewayLogging);
            break;
        case SDKState::GATEWAYFIALED:
            Log(sdk_texts::kGatewayRetry);
            // The SDK login is still good after a gateway failure, so the retry reuses the stored
            // record. isLoginGetWay is not tested here, since the first attempt may have left it
            // set.
            state = SDKState::SDKLOGINED;
            TryLogin();
            break;
        case SDKState::LOGINED:
            Log(sdk_texts::kAllLogined);
            break;
    }
}

// A field that is null and one that is empty both count as missing. The callers rely on this
// before they dereference the three fields.
bool VorrentaSdkMgr::IsLoginPresent() const {
    return Filled(loginData.uid) && Filled(loginData.token) && Filled(loginData.sessionId);
}

void VorrentaSdkMgr::TryLogin() {
    if (!IsLoginPresent()) {
        return;
    }
    // Raised before the script call, so a Login made from within that call does not hand the
    // record over again. The state stays as it is until OnGatewayLogined or OnLoginGatewayFailed
    // reports the result.
    isLoginGetWay = true;
    Log(sdk_texts::kTryLogin);
    CallScript("SDKLogined", {loginData.platform.value_or(""), *loginData.uid, *loginData.token,
                              *loginData.sessionId});
}

void VorrentaSdkMgr::OnGatewayLogined() {
    Log(sdk_texts::kGatewayLogined);
    state = SDKState::LOGINED;
}

void VorrentaSdkMgr::OnLoginGatewayFailed() {
    Log(sdk_texts::kGatewayFailed);
    state = SDKState::GATEWAYFIALED;
}

void VorrentaSdkMgr::OnLoginTimeOut() {
    Log(sdk_texts::kTimerEnded);
    // A timer that ends late must not undo a login that has already come in: at SDKLOGINED the
    // state stays, at LOGGING it falls back to INITED.
    if (state == SDKState::LOGGING) {
        state = SDKState::INITED;
        Log(sdk_texts::kTimedOut);
    }
}

void VorrentaSdkMgr::GoLoginScene() {
    // LocalLogout and ClearLoginData make no change while this flag is false.
    isPlatform = true;
    CallScript(sdk_texts::kGoLoginScene);
}

void VorrentaSdkMgr::LocalLogout() {
    if (!isPlatform) {
        return;
    }
    Log(T::kLocalLogout);
    // Must be raised before the call: LoginOut reads it to tell a logout the game asked for, and
    // then does not send SDKLogouted.
    isLocalExit = true;
    callSdkApi("logout", std::nullopt);
}

// Leaves isLocalExit alone, so unless LocalLogout has raised it, LoginOut tells the scripts when
// they are outside the login scene.
void VorrentaSdkMgr::Logout() {
    callSdkApi("logout", std::nullopt);
}

void VorrentaSdkMgr::ClearLoginData() {
    Log(T::kClearLogin);
    // The line above is logged even when nothing is cleared.
    if (!isPlatform) {
        return;
    }
    state = SDKState::LOGOUT;
    loginData.Clear();
    isLocalExit = false;
    isLoginGetWay = false;
    isInitDataSDK = false;
}

void VorrentaSdkMgr::CreateRole(int32_t id, std::string name, int32_t level, std::string time,
                                std::string viplv, int32_t balance) {
    ArgumentDictionary& args = values();
    // Keys left from an earlier call would otherwise be sent along with this one.
    args.Clear();
    args.Add("id", id);
    args.Add("name", std::move(name));
    args.Add("level", level);
    args.Add("time", std::move(time));
    args.Add("viplv", std::move(viplv));
    args.Add("balance", balance);
    callSdkApi("createRole", SdkUtil::Dictionary2Json(args));
}

void VorrentaSdkMgr::ChooseServer(std::string cp_id, std::string cp_name) {
    ArgumentDictionary& args = values();
    args.Clear();
    args.Add("sId", serverId);
    // The server name goes out empty; the caller's own id and name travel as cp_id and cp_name.
    args.Add("sName", std::string());
    args.Add("cp_id", std::move(cp_id));
    args.Add("cp_name", std::move(cp_name));
    callSdkApi("chooseServer", SdkUtil::Dictionary2Json(args));
}

void VorrentaSdkMgr::EnterServer(std::string cp_id, std::string cp_name, int32_t id,
                                 std::string name, std::string time, int32_t level,
                                 std::string viplv, int32_t balance) {
    ArgumentDictionary& args = values();
    args.Clear();
    args.Add("sId", serverId);
    args.Add("sName", std::string());
    args.Add("cp_id", std::move(cp_id));
    args.Add("cp_name", std::move(cp_name));
    args.Add("id", id);
    args.Add("name", std::move(name));
    args.Add("time", std::move(time));
    args.Add("level", level);
    args.Add("viplv", std::move(viplv));
    args.Add("balance", balance);
    engine::Log::Info(T::kServerIdLog + serverId);
    callSdkApi("enterServer", SdkUtil::Dictionary2Json(args));
}

void VorrentaSdkMgr::LevelUp(int32_t level) {
    ArgumentDictionary& args = values();
    args.Clear();
    args.Add("level", level);
    callSdkApi("levelUp", SdkUtil::Dictionary2Json(args));
}

// Sends no JSON at all, which differs from sending an empty dictionary.
void VorrentaSdkMgr::LevelUp() {
    callSdkApi("levelUp", std::nullopt);
}

void VorrentaSdkMgr::ShowPrivate() {
    callSdkApi("ShowPrivate", std::nullopt);
}

void VorrentaSdkMgr::ShowLicence() {
    callSdkApi("ShowLicence", std::nullopt);
}

void VorrentaSdkMgr::Pay(std::string idStr, int32_t cost, std::string productName, int32_t count,
                         std::string tradeNo, std::string subject, std::string extInfo,
                         std::string playerName, std::string notify_url, std::string order_sign) {
    ArgumentDictionary& args = values();
    args.Clear();
    args.Add("idStr", std::move(idStr));
    args.Add("fee", cost);
    args.Add("productName", std::move(productName));
    args.Add("count", count);
    // Copied, not moved, because payId takes the value below.
    args.Add("tradeNo", tradeNo);
    args.Add("subject", std::move(subject));
    // The text gets a leading "0": "abc" is sent as "0abc", and empty text as "0".
    args.Add("extInfo", "0" + extInfo);
    args.Add("playerName", std::move(playerName));
    args.Add("notify_url", std::move(notify_url));
    args.Add("order_sign", std::move(order_sign));
    // Stored before the call so that an answer arriving during it already finds the order. One id
    // is held at a time: a second Pay replaces the first, and PayFailed then names the second.
    payId = std::move(tradeNo);
    callSdkApi("pay", SdkUtil::Dictionary2Json(args));
}

void VorrentaSdkMgr::onBackPressed() {
    callSdkApi("onBackPressed", std::nullopt);
}

void VorrentaSdkMgr::GetFreeUrl(std::string url) {
    ArgumentDictionary& args = values();
    args.Clear();
    args.Add("host", std::move(url));
    callSdkApi("GetFreeHost", SdkUtil::Dictionary2Json(args));
}

void VorrentaSdkMgr::ShareWithImage(std::string title, std::string content, std::string imagePath) {
    // Built before the dictionary is cleared, so a missing host setting throws and leaves the
    // collected arguments as they were.
    std::string target = PublisherPage(T::kGamePagePath);
    ArgumentDictionary& args = values();
    args.Clear();
    args.Add("from", std::string(T::kShareFrom));
    args.Add("shareBizId", std::string("0"));
    args.Add("shareBizType", std::string("0"));
    args.Add("title", std::move(title));
    args.Add("content", std::move(content));
    args.Add("targetUrl", std::move(target));
    args.Add("imagePath", std::move(imagePath));
    callSdkApi("Share", SdkUtil::Dictionary2Json(args));
}

void VorrentaSdkMgr::DeleteAccount() {
    // Passes text that is present but empty, not nullopt. DeleteAccountForUO calls the same
    // activity method with the role's details.
    callSdkApi("Delete", std::string());
}

void VorrentaSdkMgr::DeleteAccountForUO(std::string roleName, std::string serverName,
                                        std::string level, std::string time) {
    ArgumentDictionary& args = values();
    args.Clear();
    args.Add("role_name", std::move(roleName));
    args.Add("server_name", std::move(serverName));
    args.Add("level", std::move(level));
    args.Add("time", std::move(time));
    callSdkApi("Delete", SdkUtil::Dictionary2Json(args));
}

void VorrentaSdkMgr::Service(std::string playerId, std::string playerName, std::string customeData,
                             std::string device_orientation) {
    // Comes first for the same reason as in ShareWithImage: it can throw.
    std::string page = PublisherPage(T::kServicePagePath);
    ArgumentDictionary& args = values();
    args.Clear();
    args.Add("url", std::move(page));
    args.Add("playerId", std::move(playerId));
    args.Add("playerName", std::move(playerName));
    args.Add("serverId", serverId);
    args.Add("customeData", std::move(customeData));
    args.Add("device_orientation", std::move(device_orientation));
    callSdkApi("Service", SdkUtil::Dictionary2Json(args));
}

void VorrentaSdkMgr::OpenWeb(std::string url) {
    ArgumentDictionary& args = values();
    args.Clear();
    args.Add("url", std::move(url));
    callSdkApi("OpenWebContainer", SdkUtil::Dictionary2Json(args));
}

// Failures end here as a logged stack trace, so callers cannot tell whether the call went through.
// The call line is written in both cases and is no proof of success.
void VorrentaSdkMgr::callSdkApi(const std::string& apiName,
                                const std::optional<std::string>& jsonStr) {
    try {
        sdk_account::CallActivity(apiName, jsonStr);
    } catch (const std::exception& error) {
        engine::Log::Error(sdk_account::StackTraceOf(error));
    }
    Log(sdk_account::CallLine(apiName, jsonStr));
}

void VorrentaSdkMgr::DictClear() {
    values().Clear();
}

void VorrentaSdkMgr::DictAdd(std::string key, std::string val) {
    values().Add(std::move(key), std::move(val));
}

std::string VorrentaSdkMgr::Dict2Json() {
    return SdkUtil::Dictionary2Json(values());
}

// Does nothing when isTapTap is set; the form without an argument opens the home page regardless.
void VorrentaSdkMgr::OpenURL(const std::string& url) {
    if (!isTapTap) {
        engine::UrlOpener::OpenURL(url);
    }
}

void VorrentaSdkMgr::OpenURL() {
    engine::UrlOpener::OpenURL(VersionMgr::GAME_HOME_PAGE());
}

bool VorrentaSdkMgr::isHuawei() const {
    return get_channelUID() == HUAWEI_CHANNEL_ID;
}

void VorrentaSdkMgr::set_channelUID(const std::string& value) {
    // Only switches the flag on: another channel id leaves it as it was, and the id itself is not
    // stored here. LoginFailed uses the flag to choose its message for code -104.
    if (value == YYB_CHANNEL_ID) {
        isTencent = true;
    }
}
