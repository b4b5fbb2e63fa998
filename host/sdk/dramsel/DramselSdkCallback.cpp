/*
 * Dispatches SDK answers by method name to handlers that read the text, update the DramselSdkMgr
 * singleton and tell the script. Login and logout answers move the manager's state, while
 * loginData, bindInfo, cacheUrl and products keep what the answers carried. Handlers throw on
 * input they cannot use, and ReceiveTextMessage catches and logs it. The order of reads and writes
 * inside a handler therefore decides how much of a bad message takes effect.
 */
#include "host/sdk/dramsel/DramselSdkCallback.h"

#include <nlohmann/json.hpp>

#include "host/sdk/DramselSdkMgr.h"
#include "host/sdk/account/SdkHost.h"
#include "host/sdk/account/SdkTexts.h"
#include "host/sdk/account/SdkMessage.h"
#include "host/sdk/dramsel/DramselTexts.h"
#include "platform/core/Log.h"

namespace T = dramsel_texts;
using sdk_account::CallScript;
using Value = SdkHostHooks::Value;

namespace {

DramselSdkMgr& Mgr() {
    return DramselSdkMgr::inst();
}

std::string Text(const std::optional<std::string>& text) {
    return text.value_or("");
}

// Keeps the difference that Text drops: an absent text becomes a default Value instead of an empty
// string.
Value TextOrNil(const std::optional<std::string>& text) {
    return text ? Value(*text) : Value();
}

// Shared by BindFailed and UnBindFailed. Only msg is optional: without it the log line ends after
// the platform, while the script still receives an empty string as its second argument. Code 7,
// platform google and msg busy give the prefix followed by 7--google--busy.
void LogBindFailure(const char* prefix, const char* function, const std::string& text) {
    const SdkMessage message(text);
    const std::string code = Text(message.Required("code"));
    const std::string platform = Text(message.Required("platform"));
    const std::optional<std::string> msg = message.Optional("msg");
    engine::Log::Info(prefix + code + "--" + platform + (msg ? "--" + *msg : std::string()));
    CallScript(function, {platform, msg.value_or("")});
}

// Reads a member as text whatever its JSON type. Missing and null both give nullopt, a string
// comes back without its quotes, and other values are written as JSON, so the number 4.5 becomes
// the text 4.5.
std::optional<std::string> ProductText(const nlohmann::json& product, const char* name) {
    auto it = product.find(name);
    if (it == product.end() || it->is_null()) {
        return std::nullopt;
    }
    return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

// True means the name is in the table, even if its handler threw. A new message needs an entry
// here as well as its method, or it is reported as unhandled.
bool DramselSdkCallback::ReceiveTextMessage(std::string_view method, const std::string& text) {
    using Handler = void (DramselSdkCallback::*)(const std::string&);
    static constexpr std::pair<std::string_view, Handler> kHandlers[] = {
        {"Inited", &DramselSdkCallback::Inited},
        {"LoginSuccess", &DramselSdkCallback::LoginSuccess},
        {"LoginFailed", &DramselSdkCallback::LoginFailed},
        {"LogoutSuccess", &DramselSdkCallback::LogoutSuccess},
        {"ReLogin", &DramselSdkCallback::ReLogin},
        {"LogoutFailed", &DramselSdkCallback::LogoutFailed},
        {"PaySuccess", &DramselSdkCallback::PaySuccess},
        {"PayFailed", &DramselSdkCallback::PayFailed},
        {"GetUserInfoSuccess", &DramselSdkCallback::GetUserInfoSuccess},
        {"GetUserInfoFailed", &DramselSdkCallback::GetUserInfoFailed},
        {"BindSuccess", &DramselSdkCallback::BindSuccess},
        {"BindFailed", &DramselSdkCallback::BindFailed},
        {"UnBindSuccess", &DramselSdkCallback::UnBindSuccess},
        {"UnBindFailed", &DramselSdkCallback::UnBindFailed},
        {"OnDeepLinking", &DramselSdkCallback::OnDeepLinking},
        {"OnQuery", &DramselSdkCallback::OnQuery},
    };
    for (const auto& [name, handler] : kHandlers) {
        if (name == method) {
            try {
                (this->*handler)(text);
            } catch (const std::exception& error) {
                engine::Log::Error(error.what());
            }
            return true;
        }
    }
    return false;
}

void DramselSdkCallback::Inited(const std::string& text) {
    Mgr().state = SDKState::INITED;
    DramselSdkMgr::Log(T::kInited + text);
}

// Neither the message text nor the token reaches the log.
void DramselSdkCallback::LoginSuccess(const std::string& text) {
    DramselSdkMgr& mgr = Mgr();
    DramselSdkMgr::Log(T::kLoginSuccess);
    // Set before the text is parsed, so a message that fails below still leaves the manager in
    // SDKLOGINED.
    mgr.state = SDKState::SDKLOGINED;
    const SdkMessage message(text);
    const std::string uid = Text(message.Required("uid"));
    const std::string token = Text(message.Required("token"));
    const std::string sessionId = Text(message.Required("sessionId"));
    // A repeated success for the uid already held stops here: the stored token and session id stay
    // as they were, and the script gets no second SDKLogined.
    if (!mgr.loginData.isEmpty() && mgr.loginData.uid == uid) {
        DramselSdkMgr::Log(sdk_texts::kAlreadyLogined);
        return;
    }
    mgr.loginData.SetData(T::kPlatform, uid, token, sessionId);
    // Outside the login scene the login is only stored in loginData; the script is not called, and
    // enterGetWay records that.
    if (sdk_account::InLoginScene()) {
        mgr.enterGetWay = true;
        CallScript("SDKLogined", {T::kPlatform, uid, token, sessionId});
    } else {
        mgr.enterGetWay = false;
    }
}

void DramselSdkCallback::LoginFailed(const std::string& text) {
    const SdkMessage message(text);
    const std::string msg = Text(message.Required("msg"));
    // Reached only after msg has been read, so an unreadable failure message leaves the state
    // alone.
    Mgr().state = SDKState::INITED;
    DramselSdkMgr::Log(T::kLoginFailed + msg);
}

// The text is ignored, so a malformed message cannot stop a logout. The manager is cleared before
// the script call, so script code run by SDKLogouted already sees the logged-out state.
void DramselSdkCallback::LogoutSuccess(const std::string&) {
    DramselSdkMgr& mgr = Mgr();
    DramselSdkMgr::Log(T::kLogoutSuccess);
    mgr.state = SDKState::LOGOUT;
    mgr.loginData.Clear();
    mgr.enterGetWay = false;
    CallScript("SDKLogouted", {99.0});
}

// Handled as a plain logout: the stored login is dropped and the script hears SDKLogouted.
void DramselSdkCallback::ReLogin(const std::string& text) {
    LogoutSuccess(text);
}

void DramselSdkCallback::LogoutFailed(const std::string& text) {
    const SdkMessage message(text);
    DramselSdkMgr::Log(T::kLogoutFailed + Text(message.Required("code")));
}

void DramselSdkCallback::PaySuccess(const std::string& text) {
    const SdkMessage message(text);
    const std::string orderId = Text(message.Required("order_id"));
    const std::string payId = Text(message.Required("pay_id"));
    DramselSdkMgr::Log(T::kPaySuccess + orderId + " - " + payId);
    CallScript("PaySuccess", {orderId, payId});
}

void DramselSdkCallback::PayFailed(const std::string& text) {
    const SdkMessage message(text);
    const std::string msg = Text(message.Required("msg"));
    DramselSdkMgr& mgr = Mgr();
    // The order is taken from the manager's payId, not from the message. When that is absent or
    // empty the script is not told, and the failure is only logged.
    if (mgr.payId && !mgr.payId->empty()) {
        CallScript("PayFailed", {*mgr.payId, 1.0});
    }
    DramselSdkMgr::Log(T::kPayFailed + msg);
}

// The bound ids never reach the log.
void DramselSdkCallback::GetUserInfoSuccess(const std::string& text) {
    const SdkMessage message(text);
    const std::optional<std::string> google = message.Required("googleId");
    const std::optional<std::string> facebook = message.Required("facebookId");
    // The members are read before the first SetBindInfo, so a failed read leaves bindInfo
    // untouched. Presence of applestoreId is tested separately, so an answer without it keeps the
    // stored Apple binding instead of overwriting it.
    const bool hasApple = message.Has("applestoreId");
    const std::optional<std::string> apple = message.Optional("applestoreId");
    const std::optional<std::string> phone = message.Required("phoneId");
    DramselSdkUserBindInfo& info = *Mgr().bindInfo;
    if (hasApple) {
        info.SetBindInfo(T::kApple, apple);
    }
    info.SetBindInfo(T::kFacebook, facebook);
    info.SetBindInfo(T::kGoogle, google);
    info.SetBindInfo(T::kPhone, phone);
    engine::Log::Info(T::kUserInfoSuccess);
    CallScript("GetUserInfoSuccess");
}

void DramselSdkCallback::GetUserInfoFailed(const std::string& text) {
    const SdkMessage message(text);
    engine::Log::Info(T::kUserInfoFailed + Text(message.Required("code")));
    CallScript("GetUserInfoFailed");
}

void DramselSdkCallback::BindSuccess(const std::string& text) {
    const SdkMessage message(text);
    const std::string platform = Text(message.Required("platform"));
    const std::optional<std::string> id = message.Required("id");
    // Stored before the script call, so a script that looks up the binding from BindSuccess finds
    // the new id.
    Mgr().bindInfo->SetBindInfo(platform, id);
    engine::Log::Info(T::kBindSuccess + platform);
    CallScript("BindSuccess", {platform});
}

void DramselSdkCallback::BindFailed(const std::string& text) {
    LogBindFailure(T::kBindFailed, "BindFailed", text);
}

void DramselSdkCallback::UnBindSuccess(const std::string& text) {
    const SdkMessage message(text);  // parsed; no member is read
    DramselSdkMgr& mgr = Mgr();
    // The platform comes from lastUnbindPlatform, not from the answer, so that field must still
    // name the platform of the request being answered.
    mgr.bindInfo->UnBindInfo(mgr.lastUnbindPlatform);
    engine::Log::Info(T::kUnbindSuccess + Text(mgr.lastUnbindPlatform));
    CallScript("UnBindSuccess", {TextOrNil(mgr.lastUnbindPlatform)});
}

void DramselSdkCallback::UnBindFailed(const std::string& text) {
    LogBindFailure(T::kUnbindFailed, "UnBindFailed", text);
}

void DramselSdkCallback::OnDeepLinking(const std::string& text) {
    engine::Log::Info(T::kOnDeepLinking + text);
    const SdkMessage message(text);
    const std::string data = Text(message.Required("data"));
    if (data.empty()) {
        return;
    }
    DramselSdkMgr& mgr = Mgr();
    // The link is cached first and triggered at once only if the game has loaded; until then it
    // waits in cacheUrl, where a later link replaces it. Empty data returned earlier, so it never
    // erases a waiting link.
    mgr.cacheUrl = data;
    if (sdk_account::GameLoaded()) {
        mgr.TriggerDeepLinking();
    }
}

// A product listed again replaces the stored record (the newer price).
void DramselSdkCallback::OnQuery(const std::string& text) {
    // An empty answer is ignored without an error, unlike a text that is not a JSON array.
    if (text.empty()) {
        return;
    }
    // Deeper answers are refused: a nested value is written back as text, which recurses.
    nlohmann::json answer = nlohmann::json::parse(
        text, [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) { return depth <= 64; },
        false);
    // Parsing runs with exceptions off, so a syntax error comes back as a discarded value and must
    // be tested here, along with a top-level value that is not an array.
    if (answer.is_discarded() || !answer.is_array()) {
        throw MessageError(T::kNotAnArray);
    }
    DramselSdkMgr& mgr = Mgr();
    // Products are stored one at a time, so a bad entry ends the loop but keeps those before it:
    // if the second of three has no id, the first is stored and the third is never reached.
    for (const nlohmann::json& item : answer) {
        if (!item.is_object()) {
            throw MessageError(T::kNotAnArray);
        }
        auto product = std::make_shared<DramSelSdkProduct>();
        product->id = ProductText(item, "id");
        // The id is the key in products, so it must be present; the other texts may stay nullopt.
        if (!product->id) {
            throw MessageError(std::string(T::kMissingMember) + "id");
        }
        product->currenct = ProductText(item, "currenct");
        product->price = ProductText(item, "price");
        // Missing or null leaves pricem at its default. Otherwise it must be a JSON integer that
        // fits int64_t, so 4.5 and a quoted 450 are refused. The parser keeps non-negative
        // integers as unsigned, so the upper bound is tested before the conversion:
        // 9223372036854775808 would otherwise turn negative.
        if (auto pricem = item.find("pricem"); pricem != item.end() && !pricem->is_null()) {
            if (!pricem->is_number_integer() ||
                (pricem->is_number_unsigned() && pricem->get<uint64_t>() > INT64_MAX)) {
                throw MessageError(T::kBadPricem);
            }
            product->pricem = pricem->get<int64_t>();
        }
        product->desc = ProductText(item, "desc");
        product->name = ProductText(item, "name");
        mgr.products[*product->id] = product;
    }
}
