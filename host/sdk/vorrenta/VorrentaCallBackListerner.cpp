/*
 * Turns the text messages of the publisher's SDK into state changes on VorrentaSdkMgr and calls
 * into the scripts. ReceiveTextMessage finds the handler by name and runs it inside a catch; the
 * handler parses its text with SdkMessage, updates the manager and reports through CallScript.
 * Login, logout and payment handlers share the manager's state, loginData, payId and flags with
 * the methods that started those operations, so the order of reads, writes and script calls within
 * a handler matters.
 */
#include "host/sdk/vorrenta/VorrentaCallBackListerner.h"

#include <algorithm>
#include <cctype>

#include "host/patch/freehost/FreeConnectMgr.h"
#include "host/sdk/account/SdkHost.h"
#include "host/sdk/account/SdkMessage.h"
#include "host/sdk/account/SdkTexts.h"
#include "host/sdk/vorrenta/VorrentaSdkMgr.h"
#include "host/sdk/vorrenta/VorrentaTexts.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"

namespace T = vorrenta_texts;
using sdk_account::CallScript;
using Value = SdkHostHooks::Value;

namespace {

VorrentaSdkMgr& Mgr() {
    return VorrentaSdkMgr::inst();
}

void Log(const std::string& message) {
    VorrentaSdkMgr::Log(message);
}

// A null value reads as empty text, so the handlers can compare and log it without a test of their
// own.
std::string Text(const std::optional<std::string>& text) {
    return text.value_or("");
}

// Letter case is ignored but nothing else is: "True" and "TRUE" count, while "1", " true" and a
// null do not.
bool ReadsTrue(const std::optional<std::string>& text) {
    if (!text) {
        return false;
    }
    std::string lower = *text;
    // The parameter is unsigned char because tolower is undefined for negative values, which bytes
    // outside ASCII can have as plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower == "true";
}

}  // namespace

bool VorrentaCallBackListerner::ReceiveTextMessage(std::string_view method,
                                                   const std::string& text) {
    using Handler = void (VorrentaCallBackListerner::*)(const std::string&);
    using L = VorrentaCallBackListerner;
    // The strings must match the sender's names letter for letter, odd spellings included.
    // OnFetchFreeHostErro shares the handler of OnFetchFreeHostFailed. Names bound to Ignore are
    // listed so that they count as received.
    static constexpr std::pair<std::string_view, Handler> kHandlers[] = {
        {"InitSuccess", &L::InitSuccess},
        {"InitFailed", &L::InitFailed},
        {"OnTAPTAP", &L::OnTAPTAP},
        {"LoginSuccess", &L::LoginSuccess},
        {"LoginFailed", &L::LoginFailed},
        {"LoginOut", &L::LoginOut},
        {"AccountInvalid", &L::AccountInvalid},
        {"PaySuccess", &L::PaySuccess},
        {"PayFailed", &L::PayFailed},
        {"GameExit", &L::GameExit},
        {"OnFetchFreeHostSuccess", &L::OnFetchFreeHostSuccess},
        {"OnFetchFreeHostFailed", &L::OnFetchFreeHostFailed},
        {"OnFetchFreeHostErro", &L::OnFetchFreeHostFailed},
        {"OnShowLicenceFailed", &L::OnShowLicenceFailed},
        {"OnShowPrivateFailed", &L::OnShowPrivateFailed},
        {"CloseAgreementView", &L::CloseAgreementView},
        {"OnShareSuccess", &L::OnShareSuccess},
        {"OnShareFailed", &L::OnShareFailed},
        {"OnDeleteAccount", &L::OnDeleteAccount},
        {"DeleteAccountSuccess", &L::DeleteAccountSuccess},
        {"DeleteAccountFailed", &L::DeleteAccountFailed},
        {"DeleteAccountDisable", &L::DeleteAccountDisable},
        {"OnService", &L::OnService},
        {"SetChannelId", &L::Ignore},
        {"OnShowLicenceSucces", &L::Ignore},
        {"OnShowPrivateSuccess", &L::Ignore},
        {"OnBuglyInited", &L::Ignore},
        {"OnOpenWeb", &L::Ignore},
    };
    for (const auto& [name, handler] : kHandlers) {
        if (name == method) {
            // A failing handler must not throw into the sender. The message was still recognised,
            // so the answer is true even then.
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

void VorrentaCallBackListerner::InitSuccess(const std::string&) {
    Log(T::kInitSuccess);
    // INITED is one of the two states from which Login moves on to LOGGING.
    Mgr().state = SDKState::INITED;
}

void VorrentaCallBackListerner::InitFailed(const std::string& text) {
    const std::string msg = Text(SdkMessage(text).Required("msg"));
    Log(T::kInitFailedLog + msg);
    CallScript("OnSDKInitFailed", {T::kInitFailedBox + msg});
}

void VorrentaCallBackListerner::OnTAPTAP(const std::string& text) {
    const std::string code = Text(SdkMessage(text).Required("code"));
    Log(T::kTapTap + code + ",");
    // Any code but "1" opens the game's home page, and so does a null one, which reads as empty.
    // The form without an address is used because it does not look at isTapTap.
    if (code != "1") {
        Mgr().OpenURL();
    }
}

// The token never reaches the log. A record without a session id is not present, so it is
// never handed to the scripts.
void VorrentaCallBackListerner::LoginSuccess(const std::string& text) {
    VorrentaSdkMgr& mgr = Mgr();
    // Set before the text is parsed, so it holds even if a read below throws. The fields go into
    // locals first, which leaves the old login record whole in that case.
    mgr.state = SDKState::SDKLOGINED;
    const SdkMessage message(text);
    const std::string uid = Text(message.Required("uid"));
    const std::string token = Text(message.Required("token"));
    const std::optional<std::string> sessionId = message.Optional("sessionid");
    // A repeated login of the same user changes nothing in the record: with "7" stored, another
    // "7" returns here and its new token is dropped. An "8" first makes the scripts log the old
    // user out, then replaces the record.
    if (mgr.IsLoginPresent()) {
        if (mgr.loginData.uid == uid) {
            Log(sdk_texts::kAlreadyLogined);
            return;
        }
        CallScript("SDKLogouted", {99.0});
    }
    mgr.loginData.platform = "";
    mgr.loginData.uid = uid;
    mgr.loginData.token = token;
    mgr.loginData.sessionId = sessionId;
    // The record goes to the scripts at once if it is complete and the login scene is showing.
    // IsLoginPresent has also checked that the session id is set and not empty, which makes the
    // dereference below valid.
    if (mgr.IsLoginPresent() && sdk_account::InLoginScene()) {
        mgr.isLoginGetWay = true;
        Log(T::kHandOver);
        CallScript("SDKLogined", {std::string(), uid, token, *sessionId});
    } else {
        // With the flag down and the state at SDKLOGINED, the next Login hands the kept record
        // over through TryLogin.
        mgr.isLoginGetWay = false;
        Log(T::kKept);
    }
}

void VorrentaCallBackListerner::LoginFailed(const std::string& text) {
    VorrentaSdkMgr& mgr = Mgr();
    // Back to INITED, so that the player can start another login.
    mgr.state = SDKState::INITED;
    Log(text);
    // Empty text means the login window was closed. It has to be caught before parsing, as there
    // is no code to read.
    if (text.empty()) {
        Log(T::kCloseLogin);
        return;
    }
    const SdkMessage message(text);
    const int32_t code = message.RequiredInt("code");
    Log(std::string(mgr.isTencent ? "True" : "False") + " - " + std::to_string(code));
    // These two codes are treated as a cancelled login: they are logged, and the player sees no
    // message box.
    if (code == 6001 || code == 6002) {
        Log(T::kCancelled);
        return;
    }
    // On the Tencent channel, code -104 shows the SDK's own message. On other channels the same
    // code takes the general branch, which shows the fixed text followed by "-104".
    if (mgr.isTencent && code == -104) {
        const std::string msg = Text(message.Optional("msg"));
        Log(T::kYybError + msg);
        CallScript("ShowMsgBox", {msg});
    } else {
        CallScript("ShowMsgBox", {T::kLoginFailedBox + std::to_string(code)});
    }
    Log(T::kLoginFailed + std::to_string(code));
}

void VorrentaCallBackListerner::LoginOut(const std::string&) {
    VorrentaSdkMgr& mgr = Mgr();
    // The scripts are not told when they asked for the logout themselves or are already in the
    // login scene. The test must precede ClearLoginData, which can lower isLocalExit.
    if (!mgr.isLocalExit && !sdk_account::InLoginScene()) {
        CallScript("SDKLogouted", {99.0});
    }
    mgr.ClearLoginData();
    Log(T::kLogoutDone);
}

// Resets the fields directly because ClearLoginData leaves them alone while isPlatform is false.
// The scripts are told first, regardless of scene, and still find the old state and record during
// that call.
void VorrentaCallBackListerner::AccountInvalid(const std::string&) {
    VorrentaSdkMgr& mgr = Mgr();
    CallScript("SDKLogouted", {99.0});
    mgr.state = SDKState::LOGOUT;
    mgr.loginData.Clear();
    mgr.isLocalExit = false;
    mgr.isLoginGetWay = false;
    mgr.isInitDataSDK = false;
    Log(T::kAccountInvalid);
}

void VorrentaCallBackListerner::PaySuccess(const std::string& text) {
    const SdkMessage message(text);
    const std::string outTradeNo = Text(message.Required("out_trade_no"));
    const std::optional<std::string> bsTradeNo = message.Optional("bs_trade_no");
    // A missing bs_trade_no goes to the scripts as a default-constructed Value, not as empty text;
    // the log line shows it as empty.
    CallScript("PaySuccess", {outTradeNo, bsTradeNo ? Value(*bsTradeNo) : Value()});
    // The order is settled, so a later PayFailed finds no id and does not report it to the
    // scripts.
    Mgr().payId = "";
    Log(T::kPaySuccess + Text(bsTradeNo) + " -- " + outTradeNo);
}

void VorrentaCallBackListerner::PayFailed(const std::string& text) {
    const SdkMessage message(text);
    const int32_t code = message.RequiredInt("code");
    const std::string msg = Text(message.Required("msg"));
    VorrentaSdkMgr& mgr = Mgr();
    // No order number is read from the message, so the one Pay stored names the order. It is
    // cleared after the report, which keeps a repeated failure from reaching the scripts twice;
    // without an id the failure is just logged.
    if (mgr.payId && !mgr.payId->empty()) {
        CallScript("PayFailed", {*mgr.payId, static_cast<double>(code)});
        mgr.payId = "";
    }
    Log("支付失败, " + msg + ", 错误码" + std::to_string(code));
}

void VorrentaCallBackListerner::GameExit(const std::string&) {
    engine::FrameLoop::Quit();
}

void VorrentaCallBackListerner::OnFetchFreeHostSuccess(const std::string& text) {
    const SdkMessage message(text);
    const std::string host = Text(message.Required("host"));
    const std::string freeHost = Text(message.Required("freeHost"));
    Log(T::kSwitchUrl + host + " freeUrl:" + freeHost);
    FreeConnectMgr::inst().SetFreeHost(host, freeHost);
}

void VorrentaCallBackListerner::OnFetchFreeHostFailed(const std::string& text) {
    const SdkMessage message(text);
    const std::string host = Text(message.Required("host"));
    const std::string code = Text(message.Required("ErrorCode"));
    const std::string error = Text(message.Required("ErrorMessage"));
    Log(T::kSwitchUrlError + code + " -- " + error);
    // The host is registered as its own free host, so the failed lookup still gives FreeConnectMgr
    // an entry for it.
    FreeConnectMgr::inst().SetFreeHost(host, host);
}

void VorrentaCallBackListerner::OnShowLicenceFailed(const std::string& text) {
    const SdkMessage message(text);
    // The values are not used. The reads act as a check: if one throws, the script function is not
    // called.
    message.RequiredInt("code");
    message.Required("msg");
    Log(T::kLicenceFailed);
    CallScript("OnShowLicenceFailed");
}

void VorrentaCallBackListerner::OnShowPrivateFailed(const std::string& text) {
    const SdkMessage message(text);
    message.RequiredInt("code");
    message.Required("msg");
    Log(T::kPrivateFailed);
    CallScript("OnShowPrivateFailed");
}

void VorrentaCallBackListerner::CloseAgreementView(const std::string&) {
    CallScript("CloseAgreementView");
}

void VorrentaCallBackListerner::OnShareSuccess(const std::string& text) {
    engine::Log::Info(T::kShareSuccess + text);
    CallScript("OnShareSuccess");
}

void VorrentaCallBackListerner::OnShareFailed(const std::string& text) {
    engine::Log::Info(T::kShareFailed + text);
    CallScript("OnShareFailed");
}

void VorrentaCallBackListerner::OnDeleteAccount(const std::string& text) {
    const std::optional<std::string> enabled = SdkMessage(text).Required("enabled");
    // Anything that does not read as true, a null included, is reported as a failure.
    CallScript(ReadsTrue(enabled) ? "OnDeleteAccountSuccess" : "OnDeleteAccountFailed");
}

void VorrentaCallBackListerner::DeleteAccountSuccess(const std::string&) {
    CallScript("OnDeleteAccountSuccess");
}

void VorrentaCallBackListerner::DeleteAccountFailed(const std::string&) {
    CallScript("OnDeleteAccountFailed");
}

void VorrentaCallBackListerner::DeleteAccountDisable(const std::string&) {
    CallScript("OnDeleteAccountDisable");
}

void VorrentaCallBackListerner::OnService(const std::string& text) {
    Log(text);
}
