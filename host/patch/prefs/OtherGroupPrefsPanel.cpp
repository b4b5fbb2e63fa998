/*
 * Builds a panel with one row per optional resource group, each with a size text and a toggle for
 * full or minimal download, and stores the choices together on confirm. Awake fetches the group
 * names that every loop in UpdateUI runs over. UpdateUI collects icons, makes the rows, looks up
 * the checkers, then fills in texts and start states; each step reads dictionaries filled by the
 * one before. Toggles change only prefsDict, and nothing reaches the preference store until
 * Confirm.
 */
#include "host/patch/prefs/OtherGroupPrefsPanel.h"

#include "host/patch/groups/GroupHelper.h"
#include "host/patch/groups/GroupOtherHelper.h"
#include "host/patch/prefs/PanelParts.h"
#include "host/patch/prefs/PrefsTexts.h"
#include "host/patch/ui/PanelTemplate.h"
#include "host/patch/version/LocaleStrings.h"
#include "host/patch/version/TextFormat.h"
#include "platform/assets/Sprite.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace DramSel::CarvoskRuntime {
namespace {

constexpr const char* kOwner = prefs_texts::kOtherPanelTemplate;

}  // namespace

void OtherGroupPrefsPanel::Register() {
    engine::ComponentRegistry::Register<OtherGroupPrefsPanel>(kTypeName);
}

// Holds pointers to members instead of texts, so UpdateUI picks the string from the locale in
// force when it runs. The keys must equal the group names exactly.
OtherGroupPrefsPanel::OtherGroupPrefsPanel()
    : infoStrDict{{"CV", &LocaleStrings::OtherPrefs_CV_Info},
                  {"L2D", &LocaleStrings::OtherPrefs_L2D_Info},
                  {"GALLERY_PIC", &LocaleStrings::OtherPrefs_GalleryPic_Info},
                  {"MANGA", &LocaleStrings::OtherPrefs_Manga_Info},
                  {"DORM", &LocaleStrings::OtherPrefs_Dorm_Info},
                  {"MAP", &LocaleStrings::OtherPrefs_Map_Info}} {}

void OtherGroupPrefsPanel::Awake() {
    // Has to be filled before UpdateUI; an empty list would give a panel without rows.
    groupNameList = GroupOtherHelper::GetGroupNameList();
}

OtherGroupPrefsPanel* OtherGroupPrefsPanel::TryShowPanel() {
    // One group without a stored choice is enough to open the panel, and it then shows every group
    // of the list, including those already decided.
    if (GroupOtherHelper::IsAllHavePrefs()) {
        return nullptr;
    }
    auto panel = PanelTemplate::Open(prefs_texts::kOtherPanelTemplate);
    panel->SetActive(true);
    auto* component = panel->GetComponent<OtherGroupPrefsPanel>();
    if (component == nullptr) {
        // Removes the copy before reporting the failure, so no unusable panel is left behind.
        engine::Object::DestroyImmediate(panel.get());
        PanelTemplate::Fail(std::string("the template \"") + kOwner + "\" has no " + kTypeName);
    }
    return component;
}

void OtherGroupPrefsPanel::UpdateUI() {
    engine::Transform& root = *transform();
    const auto button = [&](const char* path) {
        return engine::HandleOf(&PanelTemplate::Part<engine::Button>(root, path, kOwner, "Button"));
    };
    closeBtn = button("Panel/Title/Close");
    confirmBtn = button("Panel/Confirm");
    cancelBtn = button("Panel/Cancel");
    // An icon is optional: a group without one shows none.
    if (engine::Transform* icons = root.Find("Icon")) {
        // Runs before the rows are made, because MakeRow takes its sprite from iconDict.
        for (const std::string& group : groupNameList) {
            engine::Transform* icon = icons->Find(group);
            engine::Image* image =
                icon ? icon->sceneObject()->GetComponent<engine::Image>() : nullptr;
            if (image != nullptr && image->sprite() != nullptr) {
                iconDict[group] = engine::HandleOf(image->sprite());
            }
        }
    }
    engine::SceneObject& tpl = *PanelTemplate::Part(root, "Tpl", kOwner).sceneObject();
    engine::Transform& layout = PanelTemplate::Part(root, "Panel/Content/Layout", kOwner);
    // Fills infoTextDict, groupTFDict and toggleDict for each group; the loops further down use
    // those entries without testing them.
    for (const std::string& group : groupNameList) {
        MakeRow(group, tpl, layout);
    }
    PanelTemplate::Part<engine::Text>(root, "Panel/Content/Tip/Text", kOwner, "Text")
        .set_text(Translation::Locale().OtherPrefs_Tip);

    closeBtn->onClick()->AddListener(panel_parts::Quit(this));
    cancelBtn->onClick()->AddListener(panel_parts::Quit(this));
    const WeakRef<OtherGroupPrefsPanel> self(this);
    confirmBtn->onClick()->AddListener(engine::Callback<void()>::FromFunctor(
        [self] {
            if (OtherGroupPrefsPanel* panel = self.get()) {
                panel->Confirm();
            }
        },
        this));

    const LocaleStrings& locale = Translation::Locale();
    for (const std::string& group : groupNameList) {
        // The result may be null; the null is kept, and both the size text and Confirm test for
        // it.
        checkerDict[group] = GroupHelper::GetCheckerByName(group);
    }
    for (const std::string& group : groupNameList) {
        const auto& checker = checkerDict[group];
        // Passing false asks for the full download, so the row shows that size whichever way its
        // toggle stands. A group without a checker shows the size text for 0.
        const double size = checker ? checker->GetUpdateResSizePreview(false) : 0;
        const auto format = infoStrDict.find(group);
        // A group without its own text falls back to the bare placeholder, so the row shows just
        // the size.
        const std::string info =
            format != infoStrDict.end() ? locale.*(format->second) : std::string("{0}");
        infoTextDict[group]->set_text(FormatText(info, panel_parts::SizeText(size)));
        groupTFDict[group]->SetActive(true);
    }
    for (const std::string& group : groupNameList) {
        // Only a stored Min starts switched off. A group with no choice yet starts on, so
        // confirming without touching its toggle stores Max.
        const bool isOn = GroupHelper::GetGroupPrefsByName(group) != DMFileChecker::Prefs::Min;
        engine::Toggle& toggle = *toggleDict[group];
        toggle.set_isOn(isOn);
        // Written directly as well as through the toggle's handler, so prefsDict has an entry for
        // the group even when set_isOn changes nothing and no report comes.
        prefsDict[group] = isOn ? DMFileChecker::Prefs::Max : DMFileChecker::Prefs::Min;
    }
}

// Copies the template row under the layout and records its parts by group name. A missing part is
// reported with the row's group in the owner text, which tells which row failed.
void OtherGroupPrefsPanel::MakeRow(const std::string& group, engine::SceneObject& tpl,
                                   engine::Transform& layout) {
    auto row = engine::SceneObject::Instantiate(tpl, &layout, false);
    row->set_name(group);
    groupTFDict[group] = row;
    engine::Transform& rowRoot = *row->transform();
    const std::string owner = std::string(kOwner) + " row " + group;
    auto& icon = PanelTemplate::Part<engine::Image>(rowRoot, "Icon", owner, "Image");
    const auto known = iconDict.find(group);
    // An unknown icon sets an empty handle, which also clears any sprite that the copied template
    // row brought along.
    icon.set_sprite(known != iconDict.end() ? known->second : engine::Handle<engine::Sprite>());
    infoTextDict[group] =
        engine::HandleOf(&PanelTemplate::Part<engine::Text>(rowRoot, "Info", owner, "Text"));
    engine::Toggle* toggle = row->GetComponent<engine::Toggle>();
    if (toggle == nullptr) {
        PanelTemplate::Fail(owner + " has no Toggle");
    }
    toggleDict[group] = engine::HandleOf(toggle);
    const WeakRef<OtherGroupPrefsPanel> self(this);
    // The handler keeps its own copy of the group name and a weak reference to the panel, since it
    // outlives this call and may outlive the panel.
    toggle->onValueChanged()->AddListener(engine::Callback<void(bool)>::FromFunctor(
        [self, group](bool isOn) {
            if (OtherGroupPrefsPanel* panel = self.get()) {
                panel->prefsDict[group] =
                    isOn ? DMFileChecker::Prefs::Max : DMFileChecker::Prefs::Min;
            }
        },
        toggle));
}

// Stores each row's choice through its checker, or by group name when there is none, so a group
// without a checker still keeps its answer.
void OtherGroupPrefsPanel::Confirm() {
    for (const auto& [group, prefs] : prefsDict) {
        const auto checker = checkerDict.find(group);
        if (checker != checkerDict.end() && checker->second) {
            checker->second->SavePrefs(prefs);
        } else {
            GroupHelper::SetGroupPrefsByName(group, prefs);
        }
    }
    // Comes last because prefsDict and checkerDict belong to the panel being destroyed.
    engine::Object::DestroyImmediate(sceneObject());
}

}  // namespace DramSel::CarvoskRuntime
