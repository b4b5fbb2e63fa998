// The receiver of the maker's SDK answers on the start scene's entry object: each text message
// changes the manager's state and calls global script functions. A message that cannot be read
// is dropped with an error; what its handler did before the failed read stays done.
#pragma once

#include <string>
#include <string_view>

#include "platform/android/TextMessages.h"
#include "platform/core/Component.h"

class DramselSdkCallback : public engine::Component, public android::TextMessageReceiver {
public:
    bool ReceiveTextMessage(std::string_view method, const std::string& text) override;

    void Inited(const std::string& text);
    void LoginSuccess(const std::string& text);
    void LoginFailed(const std::string& text);
    void LogoutSuccess(const std::string& text);
    void ReLogin(const std::string& text);
    void LogoutFailed(const std::string& text);
    void PaySuccess(const std::string& text);
    void PayFailed(const std::string& text);
    void GetUserInfoSuccess(const std::string& text);
    void GetUserInfoFailed(const std::string& text);
    void BindSuccess(const std::string& text);
    void BindFailed(const std::string& text);
    void UnBindSuccess(const std::string& text);
    void UnBindFailed(const std::string& text);
    void OnDeepLinking(const std::string& text);
    void OnQuery(const std::string& text);
};
