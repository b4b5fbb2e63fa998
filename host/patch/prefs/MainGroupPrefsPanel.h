// The first-start question for the two main resource groups ("DEFAULT_RES" and "PAINTING", one
// choice for both): full or minimal download, each with its size. A component on the template
// "PaintingPrefsPanel"; the start-up update shows it and waits until it is confirmed. Close and
// exit quit the application. Not published to the scripts. Main thread only.
#pragma once

#include "host/patch/prefs/DMFileChecker.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Button;
class Text;
class Toggle;
}  // namespace engine

namespace DramSel::CarvoskRuntime {

class MainGroupPrefsPanel : public engine::Component {
public:
    static constexpr const char* kTypeName = "MainGroupPrefsPanel";
    static void Register();

    static inline const engine::Color TipOnColor{1.0f, 1.0f, 1.0f, 1.0f};
    static inline const engine::Color DescOnColor{197.0f / 255.0f, 207.0f / 255.0f, 223.0f / 255.0f,
                                                  1.0f};
    static inline const engine::Color TipOffColor{197.0f / 255.0f, 207.0f / 255.0f, 223.0f / 255.0f,
                                                  1.0f};
    static inline const engine::Color DescOffColor{197.0f / 255.0f, 207.0f / 255.0f,
                                                   223.0f / 255.0f, 1.0f};

    // None once a main preference is stored; otherwise a copy of the template under
    // "OverlayCamera/Overlay/UIMain" at sibling index (child count - 2), active. A missing
    // template is reported as a failed start-up step and raised (PanelMissingError).
    static MainGroupPrefsPanel* TryShowPanel();
    // Finds the parts (a missing one reported and raised), sets the texts and the handlers and
    // makes Max the choice.
    void UpdateUI();

    engine::Handle<engine::Button> closeBtn;
    engine::Handle<engine::Button> confirmBtn;
    engine::Handle<engine::Button> exitBtn;
    engine::Handle<engine::Toggle> maxToggle;
    engine::Handle<engine::Toggle> minToggle;
    engine::Handle<engine::Text> maxTip;
    engine::Handle<engine::Text> maxDesc;
    engine::Handle<engine::Text> minTip;
    engine::Handle<engine::Text> minDesc;
    DMFileChecker::Prefs curPrefs = DMFileChecker::Prefs::None;

private:
    void OnToggle(DMFileChecker::Prefs prefs, bool isOn);
};

}  // namespace DramSel::CarvoskRuntime
