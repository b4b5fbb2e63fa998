// The notice pop-up: a title, a message and three buttons that answer one callback (confirm
// true, refuse and close false) and then hide the view through the view base. The parts are the
// view's children "Close", "Confirm", "Refuse" (buttons), "Title" and "Notification" (texts),
// found at wake. Main thread only.
#pragma once

#include <string>

#include "host/ui/BaseView.h"
#include "platform/core/Callback.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

class InfomationPopupView : public BaseView {
public:
    static constexpr const char* kTypeName = "InfomationPopupView";
    static void Register();

    static inline const std::string TITLE_TONGZHI = "通知";

    // The answer: true for confirm, false for refuse or close.
    using PopupCallbackFunc = engine::Callback<void(bool option)>;

    // Finds the parts and attaches the answers; a missing part raises the missing-object error
    // (logged) once the parts that exist are wired.
    void Awake() override;

    void SetCallback(PopupCallbackFunc func);
    // Shows confirm and refuse, the title TITLE_TONGZHI and the message.
    void SetContent(const std::string& content);

private:
    void Answer(bool option);

    engine::Handle<engine::Button> _closeBtn;
    engine::Handle<engine::Button> _confirmBtn;
    engine::Handle<engine::Button> _refuseBtn;
    engine::Handle<engine::Text> _title;
    engine::Handle<engine::Text> _notificationContent;
    PopupCallbackFunc _callbackFunc;
};
