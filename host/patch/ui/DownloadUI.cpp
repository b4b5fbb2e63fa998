/*
 * Drives the start scene's update screen by writing text, moving a bar and switching panels on and
 * off. Inst resolves the objects by fixed paths below the tagged canvas, and later calls go
 * through the stored handles, testing them again because the scene can destroy an object in
 * between. A dialog's answer travels through click handlers that hide the panel first and then run
 * the caller's action, and attaching new handlers to a button displaces its old ones. After
 * DestroyUI, text updates and direct bar updates do nothing.
 */
#include "host/patch/ui/DownloadUI.h"

#include <string_view>
#include <utility>

#include "host/patch/version/VersionMgr.h"
#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/TaggedObjects.h"

namespace {

constexpr const char* kCanvasTag = "OverlayCanvas";
constexpr const char* kBlurCamera = "UICamera";

// The object of a live handle; a missing one fails as any use of a destroyed object does.
template <class T>
T& Live(const engine::Handle<T>& handle, const char* field) {
    if (!handle) {
        // The field name goes into the message, as in "DownloadUI.dialogPanel: the object is
        // missing or destroyed", so pass the member's own name.
        throw engine::NullReferenceError(std::string("DownloadUI.") + field +
                                         ": the object is missing or destroyed");
    }
    return *handle;
}

// Hiding goes through Live as well, so hiding a destroyed panel raises just as showing it does.
void Show(const engine::Handle<engine::Transform>& panel, const char* field, bool isShow) {
    Live(panel, field).sceneObject()->SetActive(isShow);
}

// Finds the screen's objects below the canvas, naming the first one that is missing.
class ScreenFinder {
public:
    explicit ScreenFinder(engine::Transform& canvas) : canvas_(canvas) {}

    engine::Handle<engine::Transform> Object(const std::string& path) const {
        engine::Transform* found = canvas_.Find(path);
        if (found == nullptr) {
            throw engine::NullReferenceError("the update screen has no \"" + path +
                                             "\" under the object tagged " + kCanvasTag);
        }
        return engine::HandleOf(found);
    }
    // The object is looked up first, so a wrong path and a missing component give different
    // messages. The lookup goes by T and typeName serves the message alone, so the two must be
    // kept in step.
    template <class T>
    engine::Handle<T> Component(const std::string& path, const char* typeName) const {
        auto object = Object(path);
        T* component = object->sceneObject()->GetComponent<T>();
        if (component == nullptr) {
            throw engine::NullReferenceError("the update screen's \"" + path +
                                             "\" under the object tagged " + kCanvasTag +
                                             " has no " + typeName);
        }
        return engine::HandleOf(component);
    }

private:
    engine::Transform& canvas_;
};

engine::Transform& Canvas() {
    engine::SceneObject* canvas = engine::TaggedObjects::FindWithTag(kCanvasTag);
    if (canvas == nullptr) {
        throw engine::NullReferenceError(std::string("the update screen needs an active object "
                                                     "tagged ") +
                                         kCanvasTag);
    }
    return *canvas->transform();
}

// Fills the handles in place, so a throw leaves ui partly filled; both callers pass a fresh object
// and drop it in that case. The order of the lookups decides which missing object is named. The
// blur handle is left empty here, since ChangeBlur sets it.
void Locate(DownloadUI& ui) {
    const ScreenFinder find(Canvas());
    const std::string update = "UIMain/UpdatePanel";
    const std::string dialog = "UIMain/DialogPanel";
    const std::string info = "UIMain/InfoPanel";
    ui.updatePanel = find.Object(update);
    ui.updatePanelBG = find.Component<engine::Image>(update + "/bg", "Image");
    ui.updatePanelProgressBar = find.Component<engine::Slider>(update + "/progressBar", "Slider");
    ui.updatePanelProgressInfoTxt = find.Component<engine::Text>(update + "/progressInfo", "Text");
    ui.dialogPanel = find.Object(dialog);
    ui.dialogPanelCloseBtn =
        find.Component<engine::Button>(dialog + "/dialog/title/back", "Button");
    ui.dialogPanelContentTxt =
        find.Component<engine::Text>(dialog + "/dialog/content/Text", "Text");
    ui.dialogPanelConfirmBtn =
        find.Component<engine::Button>(dialog + "/dialog/action_button", "Button");
    ui.dialogPanelCancelBtn =
        find.Component<engine::Button>(dialog + "/dialog/exit_button", "Button");
    ui.infoPanel = find.Object(info);
    ui.infoPanelContentTxt = find.Component<engine::Text>(info + "/dialog/content/Text", "Text");
}

BlurOptimized& FindBlur() {
    engine::SceneObject* camera = engine::SceneObject::Find(kBlurCamera);
    // A missing camera and a camera without the component both end as null and share one message.
    BlurOptimized* blur = camera ? camera->GetComponent<BlurOptimized>() : nullptr;
    if (blur == nullptr) {
        throw engine::NullReferenceError(std::string("the update screen has no scene object \"") +
                                         kBlurCamera + "\" with a " + BlurOptimized::kTypeName);
    }
    return *blur;
}

}  // namespace

// The slot is returned by reference so that Inst can fill it and Reset can empty it.
std::unique_ptr<DownloadUI>& DownloadUI::_inst() {
    static std::unique_ptr<DownloadUI> instance;
    return instance;
}

DownloadUI& DownloadUI::Inst() {
    auto& instance = _inst();
    if (!instance) {
        // Built aside and moved into the slot after the lookups and both hides have succeeded, so
        // a throw leaves the slot empty. The private constructor rules out std::make_unique.
        std::unique_ptr<DownloadUI> made(new DownloadUI());
        Locate(*made);
        Show(made->updatePanel, "updatePanel", false);
        Show(made->dialogPanel, "dialogPanel", false);
        instance = std::move(made);
    }
    return *instance;
}

void DownloadUI::Reset() {
    // This destroys the object, so a reference kept from Inst must not be used afterwards.
    _inst().reset();
}

std::optional<std::string> DownloadUI::CheckScene() {
    try {
        // The probe is separate from the shared instance and hides no panel. The check also covers
        // the blur camera, which Inst does not look for.
        DownloadUI probe;
        Locate(probe);
        FindBlur();
    } catch (const engine::NullReferenceError& missing) {
        return std::string(missing.what());
    }
    return std::nullopt;
}

// Callers write quitAction()(): the first call yields the slot, the second runs it. The slot is
// read at the moment of quitting, so a replacement set while a dialog is open still takes effect.
std::function<void()>& DownloadUI::quitAction() {
    static std::function<void()> quit = [] { engine::FrameLoop::Quit(); };
    return quit;
}

void DownloadUI::DisplayUpdatePanel(bool isShow) {
    Show(updatePanel, "updatePanel", isShow);
}

void DownloadUI::UpdateProgressInfo(const std::string& content) {
    // The panel is tested, not the text, because DestroyUI resets the panel's handle. With the
    // panel alive, a missing text still raises.
    if (!updatePanel) {
        return;
    }
    Live(updatePanelProgressInfoTxt, "updatePanelProgressInfoTxt").set_text(content);
}

void DownloadUI::UpdateProgressBarDirect(float currentProgress) {
    if (!updatePanel) {
        return;
    }
    Live(updatePanelProgressBar, "updatePanelProgressBar").set_value(currentProgress);
}

void DownloadUI::UpdateProgressBar(float currentProgress) {
    engine::Slider& bar = Live(updatePanelProgressBar, "updatePanelProgressBar");
    const float current = bar.value();
    if (currentProgress < current) {
        bar.set_value(currentProgress);
    } else {
        // With the bar at 0.4 and a target of 0.8, one call gives 0.6 and the next 0.7. Repeated
        // calls approach the target step by step; UpdateProgressBarDirect sets it at once.
        bar.set_value(current + (currentProgress - current) * 0.5f);
    }
}

void DownloadUI::DisplayProgress(bool) {}

void DownloadUI::HideDialogPanel() {
    Show(dialogPanel, "dialogPanel", false);
}

// Handlers hold the panel's handle, never this object, so a click after Reset is still sound.
void DownloadUI::ReplaceClickHandlers(engine::Button& button, Action action) {
    const auto& onClick = button.onClick();
    // Without the removal, one click would also run the handlers of an earlier dialog.
    onClick->RemoveAllListeners();
    onClick->AddListener(Action::Base::FromFunctor(
        [panel = dialogPanel, action = std::move(action)] {
            // Hidden before the action runs, so an action that opens the next dialog does not have
            // it hidden again.
            Show(panel, "dialogPanel", false);
            action.Invoke();
        },
        &button));
}

void DownloadUI::DisplayDialog(const std::string& content, AnswerCallback callback,
                               bool isQuitOnCancel) {
    Live(dialogPanelContentTxt, "dialogPanelContentTxt").set_text(content);
    Live(dialogPanelConfirmBtn, "dialogPanelConfirmBtn").sceneObject()->SetActive(true);
    // ReplaceClickHandlers adds the hiding, so this action merely turns the click into the answer
    // true.
    ReplaceClickHandlers(Live(dialogPanelConfirmBtn, "dialogPanelConfirmBtn"),
                         Action::Base::FromFunctor([callback] { callback.Invoke(true); }));
    // One handler shared by the close and the cancel button.
    const auto refuse = Action::Base::FromFunctor(
        [panel = dialogPanel, callback, isQuitOnCancel] {
            // The order matters: the panel is hidden before the callback, which may show another
            // dialog, and the callback gets its answer before the application is told to quit.
            Show(panel, "dialogPanel", false);
            callback.Invoke(false);
            if (isQuitOnCancel) {
                quitAction()();
            }
        },
        this);
    // Both buttons are resolved while the list is built, so if one is missing, neither has lost
    // its handlers yet.
    for (engine::Button* button : {&Live(dialogPanelCloseBtn, "dialogPanelCloseBtn"),
                                   &Live(dialogPanelCancelBtn, "dialogPanelCancelBtn")}) {
        button->onClick()->RemoveAllListeners();
        button->onClick()->AddListener(refuse);
    }
    // Shown last, so a missing text or button raises before a hidden dialog appears.
    Show(dialogPanel, "dialogPanel", true);
}

// Handlers from an earlier dialog stay attached and would receive the answer, so a caller that
// wants other answers also sets them, for example with SetDialogCallBack.
void DownloadUI::DisplayDialog(const std::string& content) {
    Live(dialogPanelContentTxt, "dialogPanelContentTxt").set_text(content);
    Live(dialogPanelConfirmBtn, "dialogPanelConfirmBtn").sceneObject()->SetActive(true);
    Show(dialogPanel, "dialogPanel", true);
}

// This also displaces the answer handler of the three-argument DisplayDialog, so call it after
// that one, not before.
void DownloadUI::SetConfirmCallBack(Action confirmCallBack) {
    ReplaceClickHandlers(Live(dialogPanelConfirmBtn, "dialogPanelConfirmBtn"),
                         std::move(confirmCallBack));
}

// The new handler has no quit of its own: an earlier isQuitOnCancel no longer applies to this
// button, while the close button keeps it until its handler is replaced too.
void DownloadUI::SetCancelCallBack(Action cancelCallBack) {
    ReplaceClickHandlers(Live(dialogPanelCancelBtn, "dialogPanelCancelBtn"),
                         std::move(cancelCallBack));
}

void DownloadUI::SetCloseCallBack(Action closeCallBack) {
    ReplaceClickHandlers(Live(dialogPanelCloseBtn, "dialogPanelCloseBtn"),
                         std::move(closeCallBack));
}

void DownloadUI::SetDialogCallBack(Action confirmCallBack, Action cancelCallBack,
                                   Action closeCallBack) {
    // The buttons are changed one after another, so if a later one is missing, the earlier ones
    // already have their new handlers.
    SetConfirmCallBack(std::move(confirmCallBack));
    SetCancelCallBack(std::move(cancelCallBack));
    SetCloseCallBack(std::move(closeCallBack));
}

void DownloadUI::DisplayInfoPanel(bool isShow, const std::string& content) {
    if (!isShow) {
        Show(infoPanel, "infoPanel", false);
        return;
    }
    // The text is set before the panel is shown, so the previous message does not appear first.
    UpdateInfoPanel(content);
    Live(infoPanel, "infoPanel").SetAsLastSibling();
    Show(infoPanel, "infoPanel", true);
}

void DownloadUI::UpdateInfoPanel(const std::string& content) {
    // Empty content keeps the last text, which lets a caller show the panel again with the same
    // message.
    if (!content.empty()) {
        Live(infoPanelContentTxt, "infoPanelContentTxt").set_text(content);
    }
}

void DownloadUI::ChangeBlur(bool boolValue) {
    // Looked up anew at each call, so after a scene change the handle points at the current
    // camera's component.
    blur = engine::HandleOf(&FindBlur());
    blur->set_enabled(boolValue);
}

void DownloadUI::BackPress() {
    // Tests the panel's own active flag, not that of its parents. Once an answer has hidden the
    // dialog, a further back press does nothing.
    if (!Live(dialogPanel, "dialogPanel").sceneObject()->activeSelf()) {
        return;
    }
    Live(dialogPanelCloseBtn, "dialogPanelCloseBtn").onClick()->Invoke();
}

void DownloadUI::DestroyUI() {
    // Checked before anything is changed, so the throw leaves the screen intact.
    VersionMgr* manager = VersionMgr::Inst();
    if (manager == nullptr) {
        throw engine::NullReferenceError(
            "DownloadUI.DestroyUI: there is no version manager (VersionMgr.Inst) to switch off");
    }
    manager->set_enabled(false);
    engine::Object::Destroy(Live(updatePanel, "updatePanel").sceneObject());
    // The empty handle makes later UpdateProgressInfo and UpdateProgressBarDirect calls return
    // early, whether or not the object is already gone.
    updatePanel.reset();
}

void DownloadUI::InitRepairBtn() {}

void DownloadUI::InitDeleteBtn() {}
