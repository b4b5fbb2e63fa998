// The update screen of the start scene's overlay canvas: an update panel (background, progress
// bar, progress text), a dialog (text; confirm, cancel and close buttons) and an information
// panel. A plain object made on the first use of Inst, through which the version check, the
// bundle update and the gateway chooser talk to the user before the scripts run. Not published
// to the scripts. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/callbacks/CallbackTypes.h"
#include "host/ui/BlurOptimized.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

class DownloadUI {
public:
    using Action = callbacks::System_Action;
    using AnswerCallback = callbacks::System_Action_bool;

    // The instance, made on the first call: finds every object of the screen under the object
    // tagged "OverlayCanvas" and hides the update panel and the dialog panel (the information
    // panel keeps the scene's visibility). Throws engine::NullReferenceError naming the first
    // object that is missing, and then makes nothing, so a later call tries again.
    static DownloadUI& Inst();
    // Forgets the instance (tests, and a start scene loaded anew).
    static void Reset();
    // The first object of the screen that the loaded scenes lack, named as Inst names it.
    static std::optional<std::string> CheckScene();
    // How the answered dialog quits the application: engine::FrameLoop::Quit unless replaced.
    static std::function<void()>& quitAction();

    void DisplayUpdatePanel(bool isShow);
    // Nothing once the update panel is destroyed.
    void UpdateProgressInfo(const std::string& content);
    // Nothing once the update panel is destroyed.
    void UpdateProgressBarDirect(float currentProgress);
    // A value below the bar's sets it; any other closes half of the remaining gap.
    void UpdateProgressBar(float currentProgress);
    void DisplayProgress(bool enabled);

    // Shows the dialog; only the last dialog's handlers stay attached. Confirm hides the panel
    // and calls callback(true); cancel and close hide it, call callback(false) and then quit
    // when isQuitOnCancel is set.
    void DisplayDialog(const std::string& content, AnswerCallback callback, bool isQuitOnCancel);
    // Sets the text and shows the confirm button and the dialog; the buttons keep their handlers.
    void DisplayDialog(const std::string& content);
    // Each replaces every click handler of its button by one that hides the dialog panel and
    // then calls the action.
    void SetConfirmCallBack(Action confirmCallBack);
    void SetCancelCallBack(Action cancelCallBack);
    void SetCloseCallBack(Action closeCallBack);
    void SetDialogCallBack(Action confirmCallBack, Action cancelCallBack, Action closeCallBack);

    // Showing: replaces the text when content is not empty, puts the panel last among its
    // siblings (in front) and shows it. Hiding: hides it.
    void DisplayInfoPanel(bool isShow, const std::string& content);
    void UpdateInfoPanel(const std::string& content);
    // Switches the BlurOptimized of the scene object "UICamera" on or off, keeping it in `blur`.
    // Throws engine::NullReferenceError when the object or its component is missing.
    void ChangeBlur(bool boolValue);
    // With the dialog panel shown, runs the close button's click handlers as a click would.
    void BackPress();
    // Switches the version manager's component off, destroys the update panel's object and
    // forgets it.
    void DestroyUI();
    void InitRepairBtn();
    void InitDeleteBtn();

    engine::Handle<engine::Transform> updatePanel;
    engine::Handle<engine::Image> updatePanelBG;
    engine::Handle<engine::Slider> updatePanelProgressBar;
    engine::Handle<engine::Text> updatePanelProgressInfoTxt;
    engine::Handle<engine::Transform> dialogPanel;
    engine::Handle<engine::Button> dialogPanelCloseBtn;
    engine::Handle<engine::Text> dialogPanelContentTxt;
    engine::Handle<engine::Button> dialogPanelConfirmBtn;
    engine::Handle<engine::Button> dialogPanelCancelBtn;
    engine::Handle<engine::Transform> infoPanel;
    engine::Handle<engine::Text> infoPanelContentTxt;
    engine::Handle<BlurOptimized> blur;

private:
    DownloadUI() = default;
    static std::unique_ptr<DownloadUI>& _inst();
    void HideDialogPanel();
    void ReplaceClickHandlers(engine::Button& button, Action action);
};
