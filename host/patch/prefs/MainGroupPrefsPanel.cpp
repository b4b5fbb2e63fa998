/*
 * Opens the panel that asks for the main groups' download choice, wires its controls and stores
 * the answer. TryShowPanel only creates the panel and returns its component; UpdateUI must then
 * run to find the parts and attach the handlers. The toggles report to OnToggle, which keeps the
 * current choice in curPrefs, and the confirm button passes that value to
 * GroupMainHelper::SavePrefs before it destroys the panel.
 */
#include "host/patch/prefs/MainGroupPrefsPanel.h"

#include <algorithm>

#include "host/patch/groups/GroupMainHelper.h"
#include "host/patch/prefs/PanelParts.h"
#include "host/patch/prefs/PrefsTexts.h"
#include "host/patch/ui/PanelTemplate.h"
#include "host/patch/version/LocaleStrings.h"
#include "host/patch/version/TextFormat.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace DramSel::CarvoskRuntime {
namespace {

constexpr const char* kOwner = prefs_texts::kMainPanelTemplate;

}  // namespace

void MainGroupPrefsPanel::Register() {
    engine::ComponentRegistry::Register<MainGroupPrefsPanel>(kTypeName);
}

MainGroupPrefsPanel* MainGroupPrefsPanel::TryShowPanel() {
    if (GroupMainHelper::IsHavePrefs()) {
        return nullptr;
    }
    auto panel = PanelTemplate::Open(prefs_texts::kMainPanelTemplate);
    engine::Transform* parent = panel->transform()->parent();
    // The child count already includes the new panel: with 5 children it moves to index 3, leaving
    // one sibling after it. The max covers a panel that is the only child, where 1 - 2 would be
    // negative.
    panel->transform()->SetSiblingIndex(std::max(0, parent->childCount() - 2));
    panel->SetActive(true);
    auto* component = panel->GetComponent<MainGroupPrefsPanel>();
    if (component == nullptr) {
        // The copy is destroyed before the failure is reported, so no panel without its component
        // stays in the scene.
        engine::Object::DestroyImmediate(panel.get());
        PanelTemplate::Fail(std::string("the template \"") + kOwner + "\" has no " + kTypeName);
    }
    return component;
}

void MainGroupPrefsPanel::UpdateUI() {
    engine::Transform& root = PanelTemplate::Part(*transform(), "Panel", kOwner);
    const auto button = [&](const char* path) {
        return engine::HandleOf(&PanelTemplate::Part<engine::Button>(root, path, kOwner, "Button"));
    };
    const auto toggle = [&](const char* path) {
        return engine::HandleOf(&PanelTemplate::Part<engine::Toggle>(root, path, kOwner, "Toggle"));
    };
    const auto text = [&](const char* path) {
        return engine::HandleOf(&PanelTemplate::Part<engine::Text>(root, path, kOwner, "Text"));
    };
    // Every handle is filled before the texts and handlers below use it.
    closeBtn = button("Title/Close");
    confirmBtn = button("Confirm");
    exitBtn = button("Exit");
    maxToggle = toggle("Content/Layout/Max");
    minToggle = toggle("Content/Layout/Min");
    maxTip = text("Content/Layout/Max/Tip");
    maxDesc = text("Content/Layout/Max/Desc");
    minTip = text("Content/Layout/Min/Tip");
    minDesc = text("Content/Layout/Min/Desc");

    const LocaleStrings& locale = Translation::Locale();
    maxDesc->set_text(locale.MainGroup_Max_Desc);
    minDesc->set_text(locale.MainGroup_Min_Desc);

    // The two choices form one exclusive group: the one switched off reports first, so the
    // last report names the choice.
    if (auto* group = PanelTemplate::Part(root, "Content/Layout", kOwner)
                          .sceneObject()
                          ->GetComponent<engine::ToggleGroup>()) {
        // The group component is optional here; without it the toggles stay ungrouped.
        maxToggle->set_group(group);
        minToggle->set_group(group);
    }
    closeBtn->onClick()->AddListener(panel_parts::Quit(this));
    exitBtn->onClick()->AddListener(panel_parts::Quit(this));
    // The handlers hold a weak reference, so one that runs after the panel is gone does nothing.
    const WeakRef<MainGroupPrefsPanel> self(this);
    confirmBtn->onClick()->AddListener(engine::Callback<void()>::FromFunctor(
        [self] {
            if (MainGroupPrefsPanel* panel = self.get()) {
                // curPrefs is read before the destroy, which ends the life of the panel that holds
                // it.
                GroupMainHelper::SavePrefs(panel->curPrefs);
                engine::Object::DestroyImmediate(panel->sceneObject());
            }
        },
        this));
    for (const auto& [toggleHandle, prefs] : {std::pair{maxToggle, DMFileChecker::Prefs::Max},
                                              std::pair{minToggle, DMFileChecker::Prefs::Min}}) {
        // The choice is copied into the handler, because the loop's pair no longer exists when the
        // toggle reports.
        toggleHandle->onValueChanged()->AddListener(engine::Callback<void(bool)>::FromFunctor(
            [self, prefs = prefs](bool isOn) {
                if (MainGroupPrefsPanel* panel = self.get()) {
                    panel->OnToggle(prefs, isOn);
                }
            },
            toggleHandle.get()));
    }

    maxTip->set_text(FormatText(
        locale.MainGroup_Max_Info,
        panel_parts::SizeText(GroupMainHelper::GetTotalSize(DMFileChecker::Prefs::Max))));
    minTip->set_text(FormatText(
        locale.MainGroup_Min_Info,
        panel_parts::SizeText(GroupMainHelper::GetTotalSize(DMFileChecker::Prefs::Min))));

    // The start choice is set after the listeners are attached. OnToggle is also called directly,
    // so curPrefs and the colours are right even if the toggle was already on and reports no
    // change.
    maxToggle->set_isOn(true);
    OnToggle(DMFileChecker::Prefs::Max, true);
}

void MainGroupPrefsPanel::OnToggle(DMFileChecker::Prefs prefs, bool isOn) {
    // Set for both the off and the on report, so the order of reports matters. Going from Max to
    // Min, (Max, false) sets Max again and then (Min, true) sets Min, which is what confirm saves.
    curPrefs = prefs;
    const bool isMax = prefs == DMFileChecker::Prefs::Max;
    engine::Text* tip = (isMax ? maxTip : minTip).get();
    engine::Text* desc = (isMax ? maxDesc : minDesc).get();
    if (tip != nullptr) {
        tip->set_color(isOn ? TipOnColor : TipOffColor);
    }
    if (desc != nullptr) {
        // Both description colours currently hold the same value, so only the tip visibly changes
        // with the choice.
        desc->set_color(isOn ? DescOnColor : DescOffColor);
    }
}

}  // namespace DramSel::CarvoskRuntime
