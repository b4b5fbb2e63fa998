// The receiver of the mainland publisher's SDK answers. The shell does not add it in this
// build; placed on the entry object it handles the 28 messages below. A message that cannot be
// read is dropped with an error; what its handler did before the failed read stays done.
#pragma once

#include <string>
#include <string_view>

#include "platform/android/TextMessages.h"
#include "platform/core/Component.h"

class VorrentaCallBackListerner : public engine::Component, public android::TextMessageReceiver {
public:
    bool ReceiveTextMessage(std::string_view method, const std::string& text) override;

    void InitSuccess(const std::string& text);
    void InitFailed(const std::string& text);
    void OnTAPTAP(const std::string& text);
    void LoginSuccess(const std::string& text);
    void LoginFailed(const std::string& text);
    void LoginOut(const std::string& text);
    void AccountInvalid(const std::string& text);
    void PaySuccess(const std::string& text);
    void PayFailed(const std::string& text);
    void GameExit(const std::string& text);
    void OnFetchFreeHostSuccess(const std::string& text);
    void OnFetchFreeHostFailed(const std::string& text);
    void OnShowLicenceFailed(const std::string& text);
    void OnShowPrivateFailed(const std::string& text);
    void CloseAgreementView(const std::string& text);
    void OnShareSuccess(const std::string& text);
    void OnShareFailed(const std::string& text);
    void OnDeleteAccount(const std::string& text);
    void DeleteAccountSuccess(const std::string& text);
    void DeleteAccountFailed(const std::string& text);
    void DeleteAccountDisable(const std::string& text);
    void OnService(const std::string& text);
    void Ignore(const std::string&) {}
};
