/*
 * Polls the update screen and the start-up panels from Update and presses their confirm buttons by
 * invoking onClick directly. Two kinds of memory stop repeated presses: the dialog is one reused
 * object, so a flag that clears when it hides covers it, while panels are remembered by instance
 * ID for the component's whole life. Register and Install put the component in place before the
 * loop runs.
 */
#include "apps/gamehost/AutoConfirm.h"

#include <cstdio>

#include "host/patch/prefs/MainGroupPrefsPanel.h"
#include "host/patch/prefs/OtherGroupPrefsPanel.h"
#include "host/patch/ui/DownloadUI.h"
#include "host/patch/version/ServerChooseMgr.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace gamehost {
namespace {

constexpr const char* kPanelParent = "OverlayCamera/Overlay/UIMain";

void Print(const std::string& line) {
    // Flushed line by line, so a reader on a pipe sees each answer as it happens.
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

bool Shown(engine::Transform* panel) {
    return panel != nullptr && panel->sceneObject()->activeInHierarchy();
}

}  // namespace

void AutoConfirm::Register() {
    engine::ComponentRegistry::Register<AutoConfirm>(kTypeName);
}

void AutoConfirm::Install() {
    auto object = engine::SceneObject::Create("AutoConfirm");
    object->AddComponent<AutoConfirm>();
    engine::SceneObject::DontDestroyOnLoad(object.get());
}

void AutoConfirm::Update() {
    // Progress goes first, so the line standing before a press is printed ahead of that answer.
    PrintProgress();
    ConfirmDialog();
    ConfirmPanels();
}

void AutoConfirm::PrintProgress() {
    if (DownloadUI::CheckScene()) {
        return;
    }
    engine::Text* line = DownloadUI::Inst().updatePanelProgressInfoTxt.get();
    if (line == nullptr || line->text() == lastProgress_) {
        return;
    }
    // Blank text is remembered but not printed, so "50%", then blank, then "50%" prints twice.
    lastProgress_ = line->text();
    if (!lastProgress_.empty()) {
        Print("progress: " + lastProgress_);
    }
}

void AutoConfirm::ConfirmDialog() {
    // Before the start scene carries the update screen there is no dialog to answer.
    if (DownloadUI::CheckScene()) {
        return;
    }
    DownloadUI& ui = DownloadUI::Inst();
    if (!Shown(ui.dialogPanel.get())) {
        dialogAnswered_ = false;
        return;
    }
    if (dialogAnswered_) {
        return;
    }
    engine::Button* confirm = ui.dialogPanelConfirmBtn.get();
    engine::Text* content = ui.dialogPanelContentTxt.get();
    // The flag is still false here, so the next frame tries again.
    if (confirm == nullptr || content == nullptr) {
        return;
    }
    dialogAnswered_ = true;
    // Printed before the press, whose handler may change the text.
    Print("dialog: " + content->text());
    Print("answer: confirm");
    confirm->onClick()->Invoke();
    // The answer hides the dialog before it runs; a dialog shown again by the answer itself (a
    // retry that asks its size question at once) is a new one, answered next frame.
    dialogAnswered_ = !Shown(ui.dialogPanel.get());
}

void AutoConfirm::ConfirmPanels() {
    engine::SceneObject* parent = engine::SceneObject::Find(kPanelParent);
    if (parent == nullptr) {
        return;
    }
    engine::Transform* children = parent->transform();
    // The child count is read afresh on each pass because a press may add or remove panels; a
    // shown one that is skipped is met next frame.
    for (int index = 0; index < children->childCount(); ++index) {
        engine::SceneObject* child = children->GetChild(index)->sceneObject();
        if (!child->activeInHierarchy() || answeredPanels_.count(child->GetInstanceID()) > 0) {
            continue;
        }
        engine::Button* confirm = nullptr;
        ServerChooseMgr* chooser = ServerChooseMgr::Inst();
        // The chooser is matched by its panel object, the other two by a component on the child
        // itself.
        if (chooser != nullptr && chooser->panel.get() == child) {
            confirm = chooser->sureBtn.get();
        } else if (auto* main =
                       child->GetComponent<DramSel::CarvoskRuntime::MainGroupPrefsPanel>()) {
            confirm = main->confirmBtn.get();
        } else if (auto* other =
                       child->GetComponent<DramSel::CarvoskRuntime::OtherGroupPrefsPanel>()) {
            confirm = other->confirmBtn.get();
        }
        // Not recorded as answered, so a button that appears later is still pressed.
        if (confirm == nullptr) {
            continue;
        }
        answeredPanels_.insert(child->GetInstanceID());
        Print("panel: " + child->name());
        Print("answer: confirm");
        confirm->onClick()->Invoke();
    }
}

}  // namespace gamehost
