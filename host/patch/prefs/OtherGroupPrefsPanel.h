// The first-start question for the optional resource groups that have a version entry: one row
// per group (icon, text with its full size, a toggle for full or minimal download). A component
// on the template "OtherPrefsPanel"; the start-up update shows it and waits until it is
// confirmed. Close and cancel quit the application. Not published to the scripts. Main thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/patch/prefs/DMFileChecker.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

class LocaleStrings;

namespace engine {
class Button;
class SceneObject;
class Sprite;
class Text;
class Toggle;
}  // namespace engine

namespace DramSel::CarvoskRuntime {

class OtherGroupPrefsPanel : public engine::Component {
public:
    static constexpr const char* kTypeName = "OtherGroupPrefsPanel";
    static void Register();

    OtherGroupPrefsPanel();

    // None once every versioned optional group has a stored preference; otherwise a copy of
    // the template under "OverlayCamera/Overlay/UIMain", active. A missing template is
    // reported as a failed start-up step and raised (PanelMissingError).
    static OtherGroupPrefsPanel* TryShowPanel();
    // The versioned optional groups (GroupOtherHelper.GetGroupNameList) of this panel.
    void Awake() override;
    // Makes one row per group, sets the texts and the handlers; an unchosen group is on (Max).
    void UpdateUI();

    std::vector<std::string> groupNameList;
    engine::Handle<engine::Button> closeBtn;
    engine::Handle<engine::Button> confirmBtn;
    engine::Handle<engine::Button> cancelBtn;
    std::map<std::string, std::string LocaleStrings::*> infoStrDict;
    std::map<std::string, std::shared_ptr<DMFileChecker>> checkerDict;
    std::map<std::string, engine::Handle<engine::Sprite>> iconDict;
    std::map<std::string, engine::Handle<engine::SceneObject>> groupTFDict;
    std::map<std::string, engine::Handle<engine::Text>> infoTextDict;
    std::map<std::string, engine::Handle<engine::Toggle>> toggleDict;
    std::map<std::string, DMFileChecker::Prefs> prefsDict;

private:
    void MakeRow(const std::string& group, engine::SceneObject& tpl, engine::Transform& layout);
    void Confirm();
};

}  // namespace DramSel::CarvoskRuntime
