/*
 * Looks up the pop-up's parts when it wakes and gives the three buttons listeners that all end in
 * Answer. A caller sets the callback and the content; a click then passes true or false to that
 * callback and hides the view. Awake has to run before SetContent, which writes through the
 * handles Awake fills.
 */
#include "host/ui/popup/InfomationPopupView.h"

#include <memory>

#include "host/ui/WidgetFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

void InfomationPopupView::Register() {
    engine::ComponentRegistry::Register<InfomationPopupView>(kTypeName);
}

void InfomationPopupView::Awake() {
    _closeBtn = engine::HandleOf(Find<engine::Button>("Close"));
    _confirmBtn = engine::HandleOf(Find<engine::Button>("Confirm"));
    _refuseBtn = engine::HandleOf(Find<engine::Button>("Refuse"));
    _title = engine::HandleOf(Find<engine::Text>("Title"));
    _notificationContent = engine::HandleOf(Find<engine::Text>("Notification"));

    // The buttons live under the view's own object, so their listeners must not own the view:
    // a strong handle here would keep the whole tree alive after it is released.
    const std::weak_ptr<engine::Object> self = weak_from_this();
    // The inner listener copies self and option because it outlives this call; references to these
    // locals would dangle. A missing button is skipped here and reported by the check after the
    // wiring.
    const auto wire = [&](const engine::Handle<engine::Button>& button, bool option) {
        if (engine::Button* found = button.get()) {
            found->onClick()->AddListener(engine::Callback<void()>::FromFunctor(
                [self, option] {
                    // The locked pointer keeps the view alive until Answer returns, even if the
                    // callback drops the last other owner.
                    const std::shared_ptr<engine::Object> held = self.lock();
                    if (held && !held->IsDestroyed()) {
                        static_cast<InfomationPopupView*>(held.get())->Answer(option);
                    }
                },
                &button));
        }
    };
    wire(_confirmBtn, true);
    wire(_refuseBtn, false);
    wire(_closeBtn, false);
    if (!_closeBtn || !_confirmBtn || !_refuseBtn || !_title || !_notificationContent) {
        throw engine::NullReferenceError();
    }
}

void InfomationPopupView::SetCallback(PopupCallbackFunc func) {
    _callbackFunc = std::move(func);
}

void InfomationPopupView::SetContent(const std::string& content) {
    widget_fields::Require(_confirmBtn).sceneObject()->SetActive(true);
    widget_fields::Require(_refuseBtn).sceneObject()->SetActive(true);
    widget_fields::Require(_title).set_text(TITLE_TONGZHI);
    engine::Text& message = widget_fields::Require(_notificationContent);
    message.sceneObject()->SetActive(true);
    message.set_text(content);
}

void InfomationPopupView::Answer(bool option) {
    // The callback runs before the hide and stays stored, so a later answer invokes it again.
    // Without a callback a click just hides the view.
    if (_callbackFunc) {
        _callbackFunc.Invoke(option);
    }
    Show(false);
}
