/*
 * Drives login, payment, account binding and deep links between the scripts and the platform SDK.
 * Requests leave through callSdkApi, which logs them and passes them to the Android activity,
 * while CallScript carries news to the scripts. Login acts on the current state: it starts the SDK
 * login first, and TryLogin then hands the resulting loginData to the scripts for the gateway
 * step. The gateway and timeout notices move the state on, which decides what the next Login does.
 * Event and payment calls build their JSON in one shared dictionary.
 */
#include "host/sdk/DramselSdkMgr.h"

#include "host/sdk/account/SdkHost.h"
#include "host/sdk/account/SdkTexts.h"
#include "host/sdk/dramsel/DramselTexts.h"
#include "platform/core/Log.h"

namespace T = dramsel_texts;
using sdk_account::CallScript;

DramselSdkMgr::DramselSdkMgr() : serverName(T::kServerName) {}

DramselSdkMgr& DramselSdkMgr::inst() {
    // After Reset the next call builds a new manager in its initial state, so a reference obtained
    // earlier must not be kept across Reset.
    if (!_inst) {
        _inst = std::make_shared<DramselSdkMgr>();
    }
    return *_inst;
}

void DramselSdkMgr::Reset() {
    _inst.reset();
    // The dictionary and the debug switch live outside the instance, so dropping it would not
    // restore them.
    values().Clear();
    sdk_account::DramselDebug().isDebug = true;
}

bool DramselSdkMgr::get_isDebug() {
    return sdk_account::DramselDebug().isDebug;
}

void DramselSdkMgr::set_isDebug(bool value) {
    sdk_account::DramselDebug().isDebug = value;
}

ArgumentDictionary& DramselSdkMgr::values() {
    // One dictionary serves both UserEventUpload and Pay. Each clears it first and turns it into
    // JSON before returning, so nothing carries over from the previous call.
    static ArgumentDictionary dictionary;
    return dictionary;
}

void DramselSdkMgr::Log(const std::string& msg) {
    sdk_account::DramselDebug().Log(msg);
}

void DramselSdkMgr::Init() {
    // Counted before the try block, so failed attempts are included.
    ++init_count_;
    try {
        const auto& getwayType = SdkHostHooks::Current().getwayType;
        // Without a getwayType hook the SDK receives "0".
        callSdkApi(T::kInit, std::to_string(getwayType ? getwayType() : 0));
    } catch (const std::exception& error) {
        // The failure ends here: the caller gets no exception, and the state is not changed by
        // this method.
        engine::Log::Error(sdk_account::StackTraceOf(error));
    }
}

// The argument is ignored; only the state decides what happens.
void DramselSdkMgr::Login(int32_t) {
    switch (state) {
        case SDKState::UNINIT:
            Log(sdk_texts::kNotInited);
            break;
        case SDKState::INITED:
        case SDKState::LOGOUT:
            // Set before the script and SDK calls, so a second Login while this one is pending
            // only logs a message.
            state = SDKState::LOGGING;
            Log(T::kStartLogin);
            CallScript("StartSdkLogin");
            callSdkApi(T::kLogin, std::nullopt);
            break;
        case SDKState::LOGGING:
            Log(sdk_texts::kLogging);
            break;
        case SDKState::SDKLOGINED:
            Log(sdk_texts::kGatewayLogging);
            // Once TryLogin has handed the data over, further calls in this state do not send it
            // again.
            if (!enterGetWay) {
                TryLogin();
            }
            break;
        case SDKState::GATEWAYFIALED:
            Log(sdk_texts::kGatewayRetry);
            // A retry reuses the kept loginData and skips the SDK login. It does not ask
            // enterGetWay, which the earlier TryLogin has left set.
            state = SDKState::SDKLOGINED;
            TryLogin();
            break;
        case SDKState::LOGINED:
            Log(sdk_texts::kAllLogined);
            break;
    }
}

void DramselSdkMgr::TryLogin() {
    // Leaving before enterGetWay is set lets a later Login in the SDKLOGINED state try again.
    if (loginData.isEmpty()) {
        return;
    }
    enterGetWay = true;
    Log(sdk_texts::kTryLogin);
    CallScript("SDKLogined",
               {*loginData.platform, *loginData.uid, *loginData.token, *loginData.sessionId});
}

void DramselSdkMgr::OnGatewayLogined() {
    Log(sdk_texts::kGatewayLogined);
    state = SDKState::LOGINED;
}

void DramselSdkMgr::OnLoginGatewayFailed() {
    Log(sdk_texts::kGatewayFailed);
    state = SDKState::GATEWAYFIALED;
}

void DramselSdkMgr::OnLoginTimeOut() {
    Log(sdk_texts::kTimerEnded);
    // Only a pending SDK login falls back to INITED, from where Login can start over. A timer that
    // ends late, say in SDKLOGINED, is merely logged.
    if (state == SDKState::LOGGING) {
        state = SDKState::INITED;
        Log(sdk_texts::kTimedOut);
    }
}

void DramselSdkMgr::GoLoginScene() {
    // From here on LocalLogout also reaches the SDK; Logout does so regardless of this flag.
    isPlatform = true;
    CallScript(sdk_texts::kGoLoginScene);
}

void DramselSdkMgr::LocalLogout() {
    if (isPlatform) {
        callSdkApi(T::kLogout, std::nullopt);
    }
}

void DramselSdkMgr::Logout() {
    callSdkApi(T::kLogout, std::nullopt);
}

void DramselSdkMgr::UserEventUpload(DramselUserEvent& data) {
    ArgumentDictionary& args = values();
    args.Clear();
    // An absent type or param is stored as an empty value, so both keys are present in the
    // dictionary.
    args.Add("event", data.type ? ArgumentValue(*data.type) : ArgumentValue());
    args.Add("params", data.param ? ArgumentValue(*data.param) : ArgumentValue());
    callSdkApi(T::kEvent, SdkUtil::Dictionary2Json(args));
}

void DramselSdkMgr::Pay(std::string productId, std::string productName, std::string productDesc,
                        std::string totalFee, std::string ratio, std::string prodCount,
                        std::string coinNum, std::string serverId_, std::string serverName_,
                        std::string serverCode, std::string roleId, std::string roleName,
                        std::string roleLevel, std::string payNotifyUrl, std::string vip,
                        std::string orderID, std::string extension, std::string orderSign) {
    ArgumentDictionary& args = values();
    args.Clear();
    args.Add("productId", std::move(productId));
    args.Add("productName", std::move(productName));
    args.Add("productDesc", std::move(productDesc));
    args.Add("totalFee", std::move(totalFee));
    args.Add("ratio", std::move(ratio));
    args.Add("prodCount", std::move(prodCount));
    args.Add("coinNum", std::move(coinNum));
    args.Add("serverId", std::move(serverId_));
    args.Add("serverName", std::move(serverName_));
    args.Add("serverCode", std::move(serverCode));
    args.Add("roleId", std::move(roleId));
    args.Add("roleName", std::move(roleName));
    args.Add("roleLevel", std::move(roleLevel));
    args.Add("payNotifyUrl", std::move(payNotifyUrl));
    args.Add("vip", std::move(vip));
    // Copied, unlike its neighbours, because orderID is read again below for the log and payId; a
    // moved-from string would have unspecified content.
    args.Add("orderID", orderID);
    args.Add("extension", std::move(extension));
    args.Add("orderSign", std::move(orderSign));
    Log(T::kPayId + orderID);
    // Recorded before the SDK call, so code that runs during the call already sees this order.
    payId = orderID;
    callSdkApi(T::kPay, SdkUtil::Dictionary2Json(args));
}

void DramselSdkMgr::Share(const std::string& path) {
    // The path goes out as plain text, not wrapped in JSON.
    callSdkApi(T::kShare, path);
}

void DramselSdkMgr::Delete() {
    callSdkApi(T::kDelete, std::nullopt);
}

void DramselSdkMgr::BindFaceBook() {
    callSdkApi("BindFaceBook", std::nullopt);
}
void DramselSdkMgr::BindApple() {
    callSdkApi("BindApple", std::nullopt);
}
void DramselSdkMgr::BindGoogle() {
    callSdkApi("BindGoogle", std::nullopt);
}
void DramselSdkMgr::BindPhone() {
    callSdkApi("BindPhone", std::nullopt);
}

void DramselSdkMgr::Unbind(const char* platform, bool bound, const char* method) {
    // An unbound platform sends nothing and leaves the previously recorded one in place.
    if (!bound) {
        return;
    }
    // Recorded before the request, so an answer arriving during the call finds the right platform.
    lastUnbindPlatform = platform;
    callSdkApi(method, bindInfo->GetBindInfo(platform));
}

void DramselSdkMgr::UnBindFaceBook() {
    Unbind(T::kFacebook, bindInfo->IsBindFaceBook(), "UnbindFaceBook");
}
void DramselSdkMgr::UnBindApple() {
    Unbind(T::kApple, bindInfo->IsBindApple(), "UnbindApple");
}
void DramselSdkMgr::UnBindGoogle() {
    Unbind(T::kGoogle, bindInfo->IsBindGoogle(), "UnbindGoogle");
}
void DramselSdkMgr::UnBindPhone() {
    Unbind(T::kPhone, bindInfo->IsBindPhone(), "UnbindPhone");
}

// The bind record holds no Game Center id: the call keeps its phone test and phone id, but its
// answer must not clear a binding, so no platform is recorded for it.
void DramselSdkMgr::UnBindGameCenter() {
    if (!bindInfo->IsBindPhone()) {
        return;
    }
    lastUnbindPlatform.reset();
    callSdkApi("UnbindGameCenter", bindInfo->GetBindInfo(T::kPhone));
}

void DramselSdkMgr::Query(const std::vector<std::string>& productIds) {
    const std::string json = SdkUtil::TextArray2Json(productIds);
    engine::Log::Info(T::kQueryLog + json);
    callSdkApi(T::kQuery, json);
}

bool DramselSdkMgr::ExistProduct(const std::string& id) const {
    return products.count(id) != 0;
}

// An unknown id yields null, and the lookup adds no entry.
std::shared_ptr<DramSelSdkProduct> DramselSdkMgr::GetProduct(const std::string& id) const {
    auto it = products.find(id);
    return it != products.end() ? it->second : nullptr;
}

bool DramselSdkMgr::CanTriggerDeepLinking() const {
    // No link is pending in two forms: a cacheUrl never set, and the empty text that
    // TriggerDeepLinking leaves behind.
    return cacheUrl && !cacheUrl->empty();
}

// A link that does not parse would fail the same way on every try, so it is dropped.
void DramselSdkMgr::TriggerDeepLinking() {
    if (!CanTriggerDeepLinking()) {
        return;
    }
    std::shared_ptr<DramselSdkDeepLink> link;
    try {
        link = SdkUtil::Url2DramselSdkDeepLink(*cacheUrl);
    } catch (const DeepLinkError& error) {
        engine::Log::Error(error.what());
        cacheUrl = "";
        return;
    }
    CallScript("OnDeepLinking", {std::static_pointer_cast<engine::Object>(link)});
    // Cleared only after the hand-over, so the link stays cached if CallScript throws.
    cacheUrl = "";
}

// An absent jsonStr marks a call without an argument, as for login and logout, and is passed on as
// such.
void DramselSdkMgr::callSdkApi(const std::string& apiName,
                               const std::optional<std::string>& jsonStr) {
    Log(sdk_account::CallLine(apiName, jsonStr));
    sdk_account::CallActivity(apiName, jsonStr);
}
