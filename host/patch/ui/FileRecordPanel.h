// The bundle-path recorder's debug panel: a tester picks off, rewrite or append and confirms,
// which starts FileRecordMgr in that mode. Opened from the gateway chooser; not published to
// the scripts. Main thread only.
#pragma once

#include "host/shell/paths/FileRecordMgr.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Button;
class Toggle;
}  // namespace engine

namespace DramSel::CarvoskRuntime {

class FileRecordPanel : public engine::Component {
public:
    static constexpr const char* kTypeName = "FileRecordPanel";
    static constexpr const char* kTemplate = "FileRecordPanel";
    static void Register();

    // A copy of the template under "OverlayCamera/Overlay/UIMain", in front of its siblings;
    // a missing template is reported as a failed start-up step and raised (PanelMissingError).
    static FileRecordPanel& Open();

    // Finds and arms the buttons and toggles (a missing one is reported and raised).
    void Start() override;

    engine::Handle<engine::Button> _cancelBtn;
    engine::Handle<engine::Button> _confirmBtn;
    engine::Handle<engine::Toggle> _disableRecordToggle;
    engine::Handle<engine::Toggle> _writeRecordToggle;
    engine::Handle<engine::Toggle> _appendRecordToggle;
    FileRecordMgr::RecordType _recordType = FileRecordMgr::RecordType::Close;

private:
    void ArmToggle(engine::Toggle& toggle, FileRecordMgr::RecordType type);
};

}  // namespace DramSel::CarvoskRuntime
