// The download preferences: the checker's check-file list, forcing and size preview over groups
// whose lists the tests set; the main and the optional-groups panels on the demo's templates
// (texts, colours, handlers, what they store); and the bundle-path record panel.
#include <gtest/gtest.h>

#include "host/patch/groups/GroupMainHelper.h"
#include "host/patch/hash/HashUtil.h"
#include "host/patch/prefs/PrefsTexts.h"
#include "host/shell/paths/FileRecordMgr.h"
#include "platform/assets/Sprite.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/Image.h"
#include "platform/ui/ToggleGroup.h"
#include "tests/choices/ChoicesFixture.h"

namespace choices_test {
namespace {

using DramSel::CarvoskRuntime::DownloadState;
using DramSel::CarvoskRuntime::GroupMainHelper;
using Prefs = DMFileChecker::Prefs;

// Text colours expected on the main panel. kOn belongs to the tip of the chosen option; the other
// option's tip gets kOff, and so does the description of the chosen minimal option.
const engine::Color kOn{1, 1, 1, 1};
const engine::Color kOff{197.0f / 255.0f, 207.0f / 255.0f, 223.0f / 255.0f, 1};

// Fixture for both preference panels and the checker. A test first wakes its groups with Groups or
// WakeGroups, then gives them pending files with Lists, because Lists looks the group up by name
// and writes straight into it.
class PrefsTest : public ChoicesTest {
protected:
    PrefsTest() {
        BuildOverlay();
        StartManager();
    }
    // DEFAULT_RES, PAINTING (not main by its settings, with a check file) and the optional groups.
    void Groups(const std::vector<std::string>& optional = {}) {
        // Each pair is a group name and the inside of its JSON settings. DEFAULT_RES gets none, so
        // the tests see it without a check file.
        std::vector<std::pair<std::string, std::string>> groups = {
            {"DEFAULT_RES", ""},
            {"PAINTING",
             R"("isMajorRes": false, "prefix": "painting/", "checkFileArr": ["checkfile/painting"])"}};
        for (const std::string& name : optional) {
            // For "MAP" the pieces join to "isMajorRes": false, "prefix": "map/", "checkFileArr":
            // ["checkfile/map"], so a test that wants a minimal list for MAP writes
            // AssetBundles/checkfile/map.
            groups.emplace_back(name, R"("isMajorRes": false, "prefix": ")" + Lower(name) +
                                          R"(/", "checkFileArr": ["checkfile/)" + Lower(name) +
                                          "\"]");
        }
        WakeGroups(groups);
    }
    static std::string Lower(std::string text) {
        // std::tolower is undefined for negative values other than EOF, so the char goes through
        // unsigned char first.
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
    // Sets a group's lists; every toUpdate path is marked CheckToUpdate.
    static void Lists(const std::string& group, std::vector<HashFields> toUpdate,
                      std::vector<HashFields> toDelAndUpdate = {}) {
        // An entry holds the path, the size as decimal text and a hash, in that order. The states
        // are marked first because toUpdate is moved into the group below and is no longer usable
        // afterwards.
        auto mgr = Group(group);
        for (const HashFields& entry : toUpdate) {
            mgr->UpdateFileDownloadStates(entry[0], DownloadState::CheckToUpdate);
        }
        // Assigned even when empty, so that no list from an earlier call stays in the group.
        mgr->toDelete = std::vector<HashFields>{};
        mgr->toUpdate = std::move(toUpdate);
        mgr->toDelAndUpdate = std::move(toDelAndUpdate);
    }
    static std::vector<std::string> Paths(const std::vector<HashFields>& entries) {
        std::vector<std::string> paths;
        for (const auto& entry : entries)
            paths.push_back(entry[0]);
        return paths;
    }
    // Builds the expected size text with the same helper for numbers written out in the test, so
    // that the panel tests check the sum and not the rounding or the unit.
    static std::string SizeText(double bytes) {
        return ::HashUtil::BytesToString(static_cast<int64_t>(bytes));
    }
};

// The raw text of map_a covers surrounding blanks, a carriage return, empty lines, a line with
// only a tab and a repeated path. map/b stands in both files and must still come out once.
TEST_F(PrefsTest, CheckFilesListTheirPathsTrimmedOnceEachAndAMissingOneIsLogged) {
    WakeGroups(
        {{"DEFAULT_RES", ""},
         {"MAP",
          R"("checkFileArr": ["checkfile/map_a", "CheckFile/Missing", "checkfile/map_b"])"}});
    DataFile("AssetBundles/checkfile/map_a", "  map/a \r\n\n map/b\nmap/a\n\t\n");
    DataFile("AssetBundles/checkfile/map_b", "map/b\nmap/c");
    const auto checker = Group("MAP")->checker;
    // The missing file in the middle does not end the reading: map/c comes from the file listed
    // after it.
    EXPECT_EQ(checker->GetCheckResList(), (std::vector<std::string>{"map/a", "map/b", "map/c"}));
    // Neither copy exists: the packaged path is the one named.
    EXPECT_TRUE(Has("info", std::string(prefs_texts::kCheckFileMissing) + temp.path() +
                                "/pkg/assets/AssetBundles/checkfile/missing"));
    // A group without check files gives no list at all, which callers must tell apart from an
    // empty list.
    EXPECT_FALSE(Group("DEFAULT_RES")->checker->GetCheckResList().has_value());

    // Still to fetch: the names in CheckToUpdate or UpdateFailure in the default group.
    auto defaults = Group("DEFAULT_RES");
    // The three check files get three different states, set in the default group and not in MAP.
    // The one in UpdateSuccess must drop out of the list.
    defaults->UpdateFileDownloadStates("checkfile/map_a", DownloadState::UpdateFailure);
    defaults->UpdateFileDownloadStates("CheckFile/Missing", DownloadState::UpdateSuccess);
    defaults->UpdateFileDownloadStates("checkfile/map_b", DownloadState::CheckToUpdate);
    EXPECT_EQ(checker->GetCheckFileList(),
              (std::vector<std::string>{"checkfile/map_a", "checkfile/map_b"}));
    // The check by name is narrower than the list: map_a is in UpdateFailure, so the list above
    // has it, yet IsNeedCheck answers false. For map_b in CheckToUpdate both agree.
    EXPECT_FALSE(checker->IsNeedCheck("checkfile/map_a"));
    EXPECT_TRUE(checker->IsNeedCheck("checkfile/map_b"));
}

// Reads its input from the documentation's own example, so changing the documented format without
// the reader, or the reader without the document, fails here.
TEST_F(PrefsTest, TheDocumentedCheckFileListsTwoPaths) {
    WakeGroups({{"DEFAULT_RES", ""}, {"PAINTING", R"("checkFileArr": ["checkfile/painting"])"}});
    DataFile("AssetBundles/checkfile/painting", DocExample("text example=checkfile"));
    EXPECT_EQ(Group("PAINTING")->checker->GetCheckResList(),
              (std::vector<std::string>{"painting/char_a", "painting/char_b"}));
}

// MAP has files of 100, 200 and 400 bytes to update. Its check file names map/a, map/b and
// map/gone, and map/b is already in toDelAndUpdate, so each step shows what a preference adds to
// that one entry.
TEST_F(PrefsTest, ForcingAddsThePreferencesFilesOnceAndSkipsTheDefaultGroup) {
    Groups({"MAP"});
    DataFile("AssetBundles/checkfile/map", "map/a\nmap/b\nmap/gone\n");
    const auto checker = Group("MAP")->checker;
    // With no pending file there is nothing to check; the lists set next, whose paths are in
    // CheckToUpdate, turn the answer to true.
    EXPECT_FALSE(checker->IsNeedCheck());
    Lists("MAP", {{"map/a", "100", "m1"}, {"map/b", "200", "m2"}, {"map/c", "400", "m3"}},
          {{"map/b", "200", "m2"}});
    EXPECT_TRUE(checker->IsNeedCheck());

    // Nothing chosen: nothing forced.
    checker->CheckForceUpdateList();
    EXPECT_TRUE(Has("info", std::string(prefs_texts::kSkipForceUpdate) + "MAP"));
    EXPECT_EQ(Paths(*Group("MAP")->toDelAndUpdate), (std::vector<std::string>{"map/b"}));

    // The minimal choice takes the pending files that the check file names. map/gone is not
    // pending and adds nothing, so the preview is 200 for map/b plus 100 for map/a.
    checker->SavePrefs(Prefs::Min);
    EXPECT_EQ(checker->GetUpdateResSizePreview(true), 300);  // map/b once, then map/a
    checker->CheckForceUpdateList();
    EXPECT_EQ(Paths(*Group("MAP")->toDelAndUpdate), (std::vector<std::string>{"map/b", "map/a"}));

    // The full choice takes the whole toUpdate list: 100 + 200 + 400 = 700. Forcing again appends
    // only map/c, since the other two are already in toDelAndUpdate.
    checker->SavePrefs(Prefs::Max);
    EXPECT_EQ(checker->GetUpdateResSizePreview(false), 700);
    checker->CheckForceUpdateList();
    EXPECT_EQ(Paths(*Group("MAP")->toDelAndUpdate),
              (std::vector<std::string>{"map/b", "map/a", "map/c"}));

    // Even with the full preference stored, forcing leaves the default group's toDelAndUpdate
    // empty. The preview still counts its pending files, 5 + 7 = 12.
    Lists("DEFAULT_RES", {{"x", "5", "m"}, {"y", "7", "m"}}, {});
    Group("DEFAULT_RES")->checker->SavePrefs(Prefs::Max);
    Group("DEFAULT_RES")->checker->CheckForceUpdateList();
    EXPECT_TRUE(Group("DEFAULT_RES")->toDelAndUpdate->empty());
    EXPECT_EQ(Group("DEFAULT_RES")->checker->GetUpdateResSizePreview(true), 12);
}

// DEFAULT_RES has no check file and counts in full for either choice. PAINTING adds 2048 + 4096
// for the full choice, but only the 2048 of painting/a, the one path its check file names, for the
// minimal one.
TEST_F(PrefsTest, TheMainPanelShowsBothSizesAndStoresFullWhenConfirmedUntouched) {
    Groups();
    DataFile("AssetBundles/checkfile/painting", "painting/a\n");
    Lists("DEFAULT_RES", {{"ui/a", "1024", "m"}});
    Lists("PAINTING", {{"painting/a", "2048", "m"}, {"painting/b", "4096", "m"}});
    EXPECT_EQ(GroupMainHelper::GetTotalSize(Prefs::Max), 1024 + 6144);
    EXPECT_EQ(GroupMainHelper::GetTotalSize(Prefs::Min), 1024 + 2048);

    MainGroupPrefsPanel* panel = MainGroupPrefsPanel::TryShowPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->transform()->parent(), uiMain->transform());
    // Second from the end, so exactly one child of the overlay is still drawn in front of the
    // panel.
    EXPECT_EQ(panel->transform()->GetSiblingIndex(), uiMain->transform()->childCount() - 2);
    // TryShowPanel only creates the panel here; the tests call UpdateUI themselves before they
    // read texts or click buttons.
    panel->UpdateUI();
    EXPECT_EQ(panel->maxDesc->text(), "下載後可獲得遊戲的完整體驗");
    EXPECT_EQ(panel->maxTip->text(), "下載完整資源 (" + SizeText(7168) + ")");
    EXPECT_EQ(panel->minTip->text(), "下載基礎資源 (" + SizeText(3072) + ")");
    // No toggle was touched, so the full choice is the preselected one, and confirming now stores
    // it.
    EXPECT_EQ(panel->curPrefs, Prefs::Max);
    EXPECT_TRUE(panel->maxToggle->isOn());
    EXPECT_EQ(panel->maxTip->color(), kOn);

    // The handle is taken before the click because confirming destroys the panel. Afterwards the
    // raw panel pointer must not be used, while the handle can still be asked and turns false.
    engine::Handle<engine::SceneObject> object = engine::HandleOf(panel->sceneObject());
    Click(*panel->confirmBtn);
    EXPECT_FALSE(object);
    // The preference is stored as a number under a key ending in the group's name: 2 for Max here,
    // 1 for Min in the next test.
    EXPECT_EQ(engine::Preferences::Shared().GetInt("Group_Download_Prefs_DEFAULT_RES"), 2);
    EXPECT_EQ(engine::Preferences::Shared().GetInt("Group_Download_Prefs_PAINTING"), 2);
    // Looks into the file on disk, since the values read above could still be only in memory.
    EXPECT_NE(Read(temp.path() + "/data/shared_prefs/" +
                   engine::Preferences::Shared().file().filename().string())
                  .find("Group_Download_Prefs_PAINTING"),
              std::string::npos);
    // PAINTING is not a major group by its settings. With the full preference stored, it is added
    // to the major ones when they are built again.
    Carvosk::Inst()->BuildMajorGroups();
    EXPECT_TRUE(Has("info", "加入主资源:PAINTING"));
    // Once the preferences are stored there is nothing left to ask, so no second panel comes up.
    EXPECT_EQ(MainGroupPrefsPanel::TryShowPanel(), nullptr);
}

TEST_F(PrefsTest, ChoosingMinColoursItsTipAndStoresMinimal) {
    Groups();
    MainGroupPrefsPanel* panel = MainGroupPrefsPanel::TryShowPanel();
    panel->UpdateUI();
    // Only the minimal toggle is set; the full one must go off by itself through their shared
    // toggle group. The description stays in kOff even though its option is chosen.
    panel->minToggle->set_isOn(true);
    EXPECT_FALSE(panel->maxToggle->isOn());
    EXPECT_EQ(panel->curPrefs, Prefs::Min);
    EXPECT_EQ(panel->minTip->color(), kOn);
    EXPECT_EQ(panel->minDesc->color(), kOff);
    EXPECT_EQ(panel->maxTip->color(), kOff);
    Click(*panel->confirmBtn);
    EXPECT_EQ(engine::Preferences::Shared().GetInt("Group_Download_Prefs_DEFAULT_RES"), 1);
    EXPECT_EQ(engine::Preferences::Shared().GetInt("Group_Download_Prefs_PAINTING"), 1);
}

// Pins the order of the two reports within a toggle group. Handlers that write one shared choice
// or colour rely on it: the toggle switched on reports last, so its value is the one that stays.
TEST_F(PrefsTest, TheToggleSwitchedOffReportsBeforeTheOneSwitchedOn) {
    auto groupObject = engine::SceneObject::Create("Layout");
    auto* group = groupObject->AddComponent<engine::ToggleGroup>();
    std::vector<std::string> reports;
    std::vector<engine::Toggle*> toggles;
    for (const char* name : {"Max", "Min"}) {
        auto object = engine::SceneObject::Create(name);
        object->transform()->SetParent(groupObject->transform(), false);
        auto* toggle = object->AddComponent<engine::Toggle>();
        toggle->set_group(group);
        // The name is captured by value because the loop variable changes with each pass; reports
        // is captured by reference so that both toggles write into one sequence.
        toggle->onValueChanged()->AddListener(engine::Callback<void(bool)>::FromFunctor(
            [&reports, name](bool on) {
                reports.push_back(std::string(name) + (on ? " on" : " off"));
            },
            toggle));
        toggles.push_back(toggle);
    }
    toggles[0]->set_isOn(true);
    // Switching the first toggle on reports too. Those entries are dropped so that only the change
    // from Max to Min is compared.
    reports.clear();
    toggles[1]->set_isOn(true);
    EXPECT_EQ(reports, (std::vector<std::string>{"Max off", "Min on"}));
}

// Both buttons only ask to quit and leave the panel in place, which is why the second click still
// works. No preference is stored, so the question is still open at the next start.
TEST_F(PrefsTest, CloseAndExitOfTheMainPanelQuit) {
    Groups();
    MainGroupPrefsPanel* panel = MainGroupPrefsPanel::TryShowPanel();
    panel->UpdateUI();
    Click(*panel->closeBtn);
    Click(*panel->exitBtn);
    EXPECT_EQ(quits, 2);
    EXPECT_FALSE(engine::Preferences::Shared().HasKey("Group_Download_Prefs_DEFAULT_RES"));
}

TEST_F(PrefsTest, TheOptionalPanelHasOneRowPerVersionedGroupInListOrder) {
    Groups({"CV", "MAP", "DORM"});
    // The versions are listed in another order than the groups, CV, DORM, MAP against CV, MAP,
    // DORM, and the rows must follow this one. PAINTING has no version here and gets no row.
    Versions({{"CV", "$CV$1$0$2"}, {"DORM", "$DORM$1$0$2"}, {"MAP", "$MAP$1$0$2"}});
    // map/a stands in both lists but is counted once: 1536 bytes give the 1.5KB expected in the
    // row's text, not 3KB.
    Lists("MAP", {{"map/a", "1536", "m"}}, {{"map/a", "1536", "m"}});
    // A choice stored earlier. The panel still comes up because CV and MAP have none, and DORM's
    // toggle has to start switched off.
    Group("DORM")->checker->SavePrefs(Prefs::Min);

    OtherGroupPrefsPanel* panel = OtherGroupPrefsPanel::TryShowPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->groupNameList, (std::vector<std::string>{"CV", "DORM", "MAP"}));
    // The package's icons are editor data: give "MAP" one.
    auto texture = std::make_shared<engine::Texture2D>(2, 2);
    auto icon = std::make_shared<engine::Sprite>(texture, engine::Rect(0, 0, 2, 2));
    // Must be set before UpdateUI, which takes each row's picture from the child of Icon with the
    // group's name. CV's has no sprite, so its row ends up with none.
    Find<engine::Image>(*panel->sceneObject(), "Icon/MAP")->set_sprite(icon);
    panel->UpdateUI();

    engine::Transform* layout = Under(*panel->sceneObject(), "Panel/Content/Layout");
    ASSERT_EQ(layout->childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(layout->GetChild(i)->name(), panel->groupNameList[static_cast<size_t>(i)]);
        EXPECT_TRUE(layout->GetChild(i)->sceneObject()->activeSelf());
    }
    EXPECT_EQ(Find<engine::Text>(*layout->sceneObject(), "MAP/Info")->text(), "島嶼資源 (1.5KB)");
    EXPECT_EQ(Find<engine::Image>(*layout->sceneObject(), "MAP/Icon")->sprite(), icon.get());
    EXPECT_EQ(Find<engine::Image>(*layout->sceneObject(), "CV/Icon")->sprite(), nullptr);
    EXPECT_EQ(Find<engine::Text>(*panel->sceneObject(), "Panel/Content/Tip/Text")->text(),
              "請選擇需要下載的附加資源（後續可在遊戲設置中下載）");
    EXPECT_TRUE(panel->toggleDict["CV"]->isOn());
    EXPECT_FALSE(panel->toggleDict["DORM"]->isOn());

    panel->toggleDict["MAP"]->set_isOn(false);
    engine::Handle<engine::SceneObject> object = engine::HandleOf(panel->sceneObject());
    Click(*panel->confirmBtn);
    EXPECT_FALSE(object);
    // One value for each way to reach it: CV was left at its preselected full choice, DORM kept
    // the stored minimal one, and MAP was switched off in the panel.
    EXPECT_EQ(engine::Preferences::Shared().GetInt("Group_Download_Prefs_CV"), 2);
    EXPECT_EQ(engine::Preferences::Shared().GetInt("Group_Download_Prefs_DORM"), 1);
    EXPECT_EQ(engine::Preferences::Shared().GetInt("Group_Download_Prefs_MAP"), 1);
    EXPECT_EQ(OtherGroupPrefsPanel::TryShowPanel(), nullptr);
}

TEST_F(PrefsTest, CloseAndCancelOfTheOptionalPanelQuit) {
    Groups({"CV"});
    Versions({{"CV", "$CV$1$0$2"}});
    OtherGroupPrefsPanel* panel = OtherGroupPrefsPanel::TryShowPanel();
    panel->UpdateUI();
    Click(*panel->closeBtn);
    Click(*panel->cancelBtn);
    EXPECT_EQ(quits, 2);
}

TEST_F(PrefsTest, AMissingPanelTemplateOrPartIsAFailedStartupStep) {
    Groups();
    std::filesystem::remove(temp.path() + "/pkg/resources/PaintingPrefsPanel.prefab");
    // Deleting the file is not enough, because a template loaded before would still be served from
    // the cache.
    engine::Resources::ClearCache();
    EXPECT_THROW(MainGroupPrefsPanel::TryShowPanel(), PanelMissingError);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("PaintingPrefsPanel"), std::string::npos);

    Versions({{"CV", "$CV$1$0$2"}});
    OtherGroupPrefsPanel* panel = OtherGroupPrefsPanel::TryShowPanel();
    // The panel comes up complete and loses one part before it is filled. UpdateUI must then throw
    // and report the path of that part, instead of running on with a null button.
    engine::Object::DestroyImmediate(Under(*panel->sceneObject(), "Panel/Confirm")->sceneObject());
    EXPECT_THROW(panel->UpdateUI(), PanelMissingError);
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_NE(failures[1].find("Panel/Confirm"), std::string::npos) << failures[1];
}

class RecordPanelTest : public PrefsTest {
protected:
    // The panel belongs to the scene. Confirm and cancel destroy it, so a test must not use the
    // returned reference after either click and keeps a handle if it wants to check that.
    FileRecordPanel& OpenPanel() {
        FileRecordPanel& panel = FileRecordPanel::Open();
        NextFrame();  // its start arms it
        return panel;
    }
};

TEST_F(RecordPanelTest, OpenPutsItInFrontAndConfirmUntouchedSwitchesTheRecorderOff) {
    // The recorder is running before the panel opens. An untouched confirm still switches it off,
    // so the panel starts from "closed" and not from the recorder's current mode.
    FileRecordMgr::Inst().Init(FileRecordMgr::RecordType::Append);
    ASSERT_TRUE(FileRecordMgr::Inst().IsRecord());
    FileRecordPanel& panel = OpenPanel();
    EXPECT_EQ(panel.transform()->parent(), uiMain->transform());
    EXPECT_EQ(panel.transform()->GetSiblingIndex(), uiMain->transform()->childCount() - 1);
    engine::Handle<engine::SceneObject> object = engine::HandleOf(panel.sceneObject());
    Click(*panel._confirmBtn);
    EXPECT_FALSE(object);
    EXPECT_FALSE(FileRecordMgr::Inst().IsRecord());
}

TEST_F(RecordPanelTest, TheLastToggleSwitchedOnChoosesAndSwitchingOffKeepsIt) {
    FileRecordPanel& panel = OpenPanel();
    // On and off again: the off report must not change the choice, so Append stays although no
    // toggle may be lit. Only a later switch-on replaces it.
    panel._appendRecordToggle->set_isOn(true);
    panel._appendRecordToggle->set_isOn(false);
    EXPECT_EQ(panel._recordType, FileRecordMgr::RecordType::Append);
    panel._writeRecordToggle->set_isOn(true);
    EXPECT_EQ(panel._recordType, FileRecordMgr::RecordType::Rewrite);
    panel._disableRecordToggle->set_isOn(true);
    EXPECT_EQ(panel._recordType, FileRecordMgr::RecordType::Close);
    // Returns from Close to Append, so that the confirm has to start the recorder with the last
    // choice and create its file.
    panel._appendRecordToggle->set_isOn(true);
    Click(*panel._confirmBtn);
    EXPECT_TRUE(FileRecordMgr::Inst().IsRecord());
    EXPECT_TRUE(std::filesystem::exists(FileRecordMgr::Inst().recordFilePath()));
}

TEST_F(RecordPanelTest, CancelLeavesTheRecorderAsItWas) {
    FileRecordMgr::Inst().Init(FileRecordMgr::RecordType::Rewrite);
    FileRecordPanel& panel = OpenPanel();
    // The choice in the panel differs from the running mode; without this, cancel and confirm
    // could not be told apart.
    panel._disableRecordToggle->set_isOn(true);
    engine::Handle<engine::SceneObject> object = engine::HandleOf(panel.sceneObject());
    Click(*panel._cancelBtn);
    EXPECT_FALSE(object);
    EXPECT_TRUE(FileRecordMgr::Inst().IsRecord());
}

}  // namespace
}  // namespace choices_test
