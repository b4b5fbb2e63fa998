/*
 * Lets the user choose a recording mode and hands it to the recorder. Open creates the panel, and
 * Start connects its controls: a toggle that is switched on stores its mode in _recordType,
 * confirm passes that value to FileRecordMgr and destroys the panel, and cancel destroys it
 * without touching the recorder.
 */
#include "host/patch/ui/FileRecordPanel.h"

#include "host/patch/ui/PanelTemplate.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"

namespace DramSel::CarvoskRuntime {

void FileRecordPanel::Register() {
    engine::ComponentRegistry::Register<FileRecordPanel>(kTypeName);
}

FileRecordPanel& FileRecordPanel::Open() {
    auto panel = PanelTemplate::Open(kTemplate);
    panel->transform()->SetAsLastSibling();
    FileRecordPanel* component = panel->GetComponent<FileRecordPanel>();
    if (component == nullptr) {
        // The copy is already in the scene and would have no handlers to close it, so it is
        // destroyed before Fail raises.
        engine::Object::Destroy(panel.get());
        PanelTemplate::Fail(std::string("the template \"") + kTemplate + "\" has no " + kTypeName);
    }
    return *component;
}

void FileRecordPanel::Start() {
    engine::Transform& root = *transform();
    const auto button = [&](const char* path) {
        return engine::HandleOf(
            &PanelTemplate::Part<engine::Button>(root, path, kTypeName, "Button"));
    };
    const auto toggle = [&](const char* path) {
        return engine::HandleOf(
            &PanelTemplate::Part<engine::Toggle>(root, path, kTypeName, "Toggle"));
    };
    _cancelBtn = button("CancelBtn");
    _confirmBtn = button("ConfirmBtn");
    _disableRecordToggle = toggle("ToggleContent/DisableRecordToggle");
    _writeRecordToggle = toggle("ToggleContent/WriteRecordToggle");
    _appendRecordToggle = toggle("ToggleContent/AppendRecordToggle");
    // Arming starts after all five lookups, so a missing part raises before any handler is
    // attached. The toggles' current states are not read: until one reports being switched on,
    // confirm uses Close.
    ArmToggle(*_disableRecordToggle, FileRecordMgr::RecordType::Close);
    ArmToggle(*_writeRecordToggle, FileRecordMgr::RecordType::Rewrite);
    ArmToggle(*_appendRecordToggle, FileRecordMgr::RecordType::Append);

    const WeakRef<FileRecordPanel> self(this);
    _confirmBtn->onClick()->AddListener(engine::Callback<void()>::FromFunctor(
        [self] {
            if (FileRecordPanel* panel = self.get()) {
                // The mode is read before the panel is destroyed; the pointer must not be used
                // after that.
                FileRecordMgr::Inst().Init(panel->_recordType);
                engine::Object::DestroyImmediate(panel->sceneObject());
            }
        },
        this));
    _cancelBtn->onClick()->AddListener(engine::Callback<void()>::FromFunctor(
        [self] {
            if (FileRecordPanel* panel = self.get()) {
                engine::Object::DestroyImmediate(panel->sceneObject());
            }
        },
        this));
}

void FileRecordPanel::ArmToggle(engine::Toggle& toggle, FileRecordMgr::RecordType type) {
    const WeakRef<FileRecordPanel> self(this);
    toggle.onValueChanged()->AddListener(engine::Callback<void(bool)>::FromFunctor(
        [self, type](bool isOn) {
            FileRecordPanel* panel = self.get();
            // Moving from rewrite to append can report one toggle off and the other on. Just the
            // "on" counts, so the order of the two reports does not matter, and switching a toggle
            // off keeps the last mode.
            if (panel != nullptr && isOn) {
                panel->_recordType = type;
            }
        },
        &toggle));
}

}  // namespace DramSel::CarvoskRuntime
