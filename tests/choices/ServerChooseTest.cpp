// The gateway chooser: the entries' text forms, waking on a gateway package, the chooser's list
// of install-data and saved entries, confirming the same or another gateway (the dialog, the
// deleted version files, the saved title, the gateway and CDN set), deleting and adding entries.
#include <gtest/gtest.h>

#include <optional>

#include "host/patch/version/ServerChooseTexts.h"
#include "host/patch/version/ServerInfo.h"
#include "host/patch/version/TextFormat.h"
#include "platform/ui/InputField.h"
#include "tests/choices/ChoicesFixture.h"

namespace choices_test {
namespace {

namespace texts = server_choose_texts;

// One install line and what it must give. An empty cdn means that the line yields no entry, and
// warned says whether skipping it also logs a warning.
struct LineCase {
    const char* line;
    std::optional<std::string> cdn;  // none: skipped
    bool warned;
};

TEST(ServerInfoLineTest, InstallLinesGiveTheirCdnOrAreSkipped) {
    // The CDN counts only with exactly four pieces and a filled fourth one; three or five pieces
    // give "none". Two pieces are skipped without a word, while a port that is no number or does
    // not fit an int is skipped with a warning. Blanks around the port are accepted.
    const std::vector<LineCase> cases = {
        {"a;b;10080", "none", false},
        {"a;b;10080;c", "c", false},
        {"a;b;10080;", "none", false},
        {"a;b;10080;c;d", "none", false},
        {"a;b", std::nullopt, false},
        {"a;b;x", std::nullopt, true},
        {"a;b;99999999999", std::nullopt, true},
        {"a;b; 7 ", "none", false},
    };
    for (const LineCase& c : cases) {
        std::vector<std::string> warnings;
        // The writer refers to this pass's vector, so it is taken off again right after the call,
        // before the vector goes away.
        engine::Log::SetWriter([&](engine::LogType type, std::string_view line) {
            if (type == engine::LogType::Warning)
                warnings.emplace_back(line);
        });
        const auto entry = ServerInfoLine::FromInstallLine(c.line);
        engine::Log::SetWriter({});
        // An assertion and not an expectation: the lines below read c.cdn and the entry, which is
        // only valid when both have a value.
        ASSERT_EQ(entry.has_value(), c.cdn.has_value()) << c.line;
        EXPECT_EQ(!warnings.empty(), c.warned) << c.line;
        if (c.warned) {
            EXPECT_NE(warnings.front().find(c.line), std::string::npos) << warnings.front();
        }
        if (entry) {
            EXPECT_EQ(entry->serverName, "a");
            EXPECT_EQ(entry->host, "b");
            EXPECT_EQ(entry->cdnUrl, *c.cdn) << c.line;
            // An entry asks for its own CDN exactly when it carries one other than "none".
            EXPECT_EQ(entry->CheckNeedFixCDN(), *c.cdn != "none");
        }
    }
}

// Saved entries have the form name;host;port;cdn, each closed by a question mark, the last one
// too. An empty CDN is written as "none", so the text always has its four pieces.
TEST(ServerInfoLineTest, TheSavedTextRoundTripsAndSkipsOtherPieces) {
    const ServerInfo entry("n", "h", 1, "c");
    EXPECT_EQ(entry.ToString(), "n;h;1;c");
    EXPECT_EQ(ServerInfo("n", "h", 1, "").ToString(), "n;h;1;none");
    EXPECT_EQ(entry.GetCDNServers(), (std::vector<std::string>{"c"}));
    EXPECT_EQ(entry.GetFixedCDN(), "c");
    EXPECT_EQ(ServerInfoLine::ToSavedText({entry, ServerInfo("m", "g", 2, "none")}),
              "n;h;1;c?m;g;2;none?");

    std::vector<std::string> warnings;
    engine::Log::SetWriter([&](engine::LogType type, std::string_view line) {
        if (type == engine::LogType::Warning)
            warnings.emplace_back(line);
    });
    // Split at the question marks this gives seven pieces: two valid entries, two empty ones, one
    // with three fields, one with five, and one with four fields but the port "x". Only the last
    // of these is worth a warning; the others are skipped silently.
    const auto read = ServerInfoLine::FromSavedText("n;h;1;c??a;b;2?x;y;3;z;w?n;h;x;c?m;g;2;none?");
    engine::Log::SetWriter({});
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].ToString(), "n;h;1;c");
    EXPECT_EQ(read[1].ToString(), "m;g;2;none");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("n;h;x;c"), std::string::npos);
}

// Parsing only decides whether the whole text is an int, so -3 passes here and is turned down
// later by the add panel. 2147483648 is one more than a 32-bit int can hold.
TEST(ServerInfoLineTest, PortsOfTheAddPanel) {
    EXPECT_EQ(ServerInfoLine::ParsePort("8080"), 8080);
    EXPECT_EQ(ServerInfoLine::ParsePort("-3"), -3);
    for (const char* refused : {"80a", "", " ", "+-1", "2147483648", "0x10"}) {
        EXPECT_FALSE(ServerInfoLine::ParsePort(refused).has_value()) << refused;
    }
}

// Fixture for the chooser. A test writes the server list and the saved preferences first and calls
// Open last, because the chooser reads them while it wakes and runs Init.
class ChooserTest : public ChoicesTest {
protected:
    ChooserTest() {
        BuildOverlay();
        StartManager();
    }

    // The update system with two groups that have cached version files.
    void GroupsWithVersionFiles() {
        // The version files are put in place so that a test can see whether a confirm deletes
        // them. Tests that leave this helper out run without an update system.
        WakeGroups(
            {{"DEFAULT_RES", R"("versionFileName": "version.txt")"},
             {"PAINTING", R"("versionFileName": "painting_version.txt", "prefix": "painting/")"}});
        DataFile("version.txt", "1.0.5");
        DataFile("painting_version.txt", "0.0.3");
    }
    // Every call makes a new object with its own chooser, so calling it twice gives two of them.
    ServerChooseMgr* Wake() {
        auto object = engine::SceneObject::Create("GameMain");
        return object->AddComponent<ServerChooseMgr>();
    }
    // Wakes the chooser and runs Init, counting the continuations.
    ServerChooseMgr* Open() {
        ServerChooseMgr* chooser = Wake();
        // Init either continues at once or keeps the callback until a gateway is confirmed; the
        // counter shows which, and also that it ran only once.
        chooser->Init(engine::Callback<void()>::FromFunctor([this] { ++continued; }));
        return chooser;
    }
    // Finds the open chooser panel among the children of the overlay, or gives null when there is
    // none.
    engine::SceneObject* Panel() const {
        engine::Transform* found = nullptr;
        for (int i = 0; i < uiMain->transform()->childCount(); ++i) {
            engine::Transform* child = uiMain->transform()->GetChild(i);
            // Compares only the start of the name, so an instance whose name has something
            // appended to the template's is found as well.
            if (child->name().rfind(texts::kChoosePanel, 0) == 0)
                found = child;
        }
        return found ? found->sceneObject() : nullptr;
    }
    // Reads the names from the rows' texts in the order of the toggles, so it checks what is shown
    // and not just the entries behind it.
    std::vector<std::string> Names(ServerChooseMgr& chooser) const {
        std::vector<std::string> names;
        for (const auto& toggle : chooser.serverBtnList) {
            names.push_back(Find<engine::Text>(*toggle->sceneObject(), texts::kItemName)->text());
        }
        return names;
    }
    static engine::Button& Sure(ServerChooseMgr& chooser) { return *chooser.sureBtn; }
    // The dialog belongs to the shared DownloadUI and not to the chooser, so its buttons are
    // reached there.
    void ConfirmDialog() { Click(*DownloadUI::Inst().dialogPanelConfirmBtn); }
    void CancelDialog() { Click(*DownloadUI::Inst().dialogPanelCancelBtn); }
    bool DialogShown() const { return DownloadUI::Inst().dialogPanel->sceneObject()->activeSelf(); }

    int continued = 0;
};

// No ServerInfo file exists here, so this is no gateway package, and startup must go on without
// waiting for a click.
TEST_F(ChooserTest, WithoutTheListInitContinuesAtOnceAndShowsNothing) {
    ServerChooseMgr* chooser = Open();
    EXPECT_FALSE(chooser->IsGatewayPackage());
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(Panel(), nullptr);
}

// Follows a whole switch: the selection, the dialog, the deleted version files, the saved title,
// the gateway and at last the continuation. The line "short;x" has too few pieces and leaves no
// row.
TEST_F(ChooserTest, TheFirstRunSelectsTheFirstEntryAndItsConfirmSwitchesAfterTheDialog) {
    GroupsWithVersionFiles();
    Packaged("ServerInfo",
             "first;127.0.0.1;7001\nshort;x\nsecond;127.0.0.2;7002;http://cdn.test/\n");
    ServerChooseMgr* chooser = Open();
    ASSERT_TRUE(chooser->IsGatewayPackage());
    EXPECT_EQ(continued, 0);
    ASSERT_NE(Panel(), nullptr);
    // Index 0 puts the chooser behind the other children of the overlay, so the dialog can appear
    // in front of it.
    EXPECT_EQ(Panel()->transform()->GetSiblingIndex(), 0);
    EXPECT_EQ(Names(*chooser), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(chooser->SelectedIndex(), 0);

    // The preselected entry still needs the dialog, because no earlier choice is saved. The dialog
    // therefore names "first" as the new gateway and an empty text as the old one.
    Click(Sure(*chooser));
    ASSERT_TRUE(DialogShown());
    EXPECT_EQ(DownloadUI::Inst().dialogPanelContentTxt->text(),
              FormatText(texts::kSwitchDialog, "first", ""));
    ConfirmDialog();
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(Panel(), nullptr);
    // Both groups' files must go, not only the default group's.
    EXPECT_FALSE(std::filesystem::exists(DataPath("version.txt")));
    EXPECT_FALSE(std::filesystem::exists(DataPath("painting_version.txt")));
    EXPECT_TRUE(Has("info", "del var file : " + DataPath("version.txt")));
    EXPECT_EQ(Pref(texts::kLastServerTitleKey), "first");
    EXPECT_EQ(NetConst::INIT_GATEWAY_HOST(), "127.0.0.1");
    EXPECT_EQ(NetConst::INIT_GATEWAY_PORT(), 7001);
    EXPECT_TRUE(Has("info", std::string(texts::kChosen) + "first"));
    EXPECT_EQ(chooser->curSelectIndex, 0);
    EXPECT_EQ(quits, 0);
}

TEST_F(ChooserTest, TheEntryTogglesAreExclusiveAndAnotherEntrysCdnReplacesTheList) {
    GroupsWithVersionFiles();
    Carvosk::Inst()->SetCdnUrlList({"http://old.test/"});
    Packaged("ServerInfo", "first;127.0.0.1;7001\nsecond;127.0.0.2;7002;http://cdn.test/\n");
    // The last choice is found by its title, so it has to be saved before the chooser opens.
    engine::Preferences::Shared().SetString(texts::kLastServerTitleKey, "first");
    ServerChooseMgr* chooser = Open();
    // Selecting the second entry must switch off the first; the selected index is then 1 and
    // differs from the last choice, which is what brings up the dialog.
    chooser->serverBtnList[1]->set_isOn(true);
    EXPECT_FALSE(chooser->serverBtnList[0]->isOn());
    EXPECT_EQ(chooser->SelectedIndex(), 1);
    Click(Sure(*chooser));
    EXPECT_EQ(DownloadUI::Inst().dialogPanelContentTxt->text(),
              FormatText(texts::kSwitchDialog, "second", "first"));
    ConfirmDialog();
    EXPECT_EQ(NetConst::INIT_GATEWAY_PORT(), 7002);
    // The new CDN must reach each group's own list and replace the old address, not be added
    // behind it.
    for (const auto& group : *Carvosk::Inst()->GetAllGroups()) {
        EXPECT_EQ(*group->cdnURLArr, (std::vector<std::string>{"http://cdn.test/"}));
    }
    EXPECT_EQ(Pref(texts::kLastServerTitleKey), "second");
}

// The selection equals the saved title, so nothing changes on disk and no question is needed. The
// gateway is still set, since that has to happen on every start.
TEST_F(ChooserTest, ConfirmingTheLastChoiceAppliesItWithoutTheDialogOrDeleting) {
    GroupsWithVersionFiles();
    Carvosk::Inst()->SetCdnUrlList({"http://old.test/"});
    Packaged("ServerInfo", "first;127.0.0.1;7001\nsecond;127.0.0.2;7002;none\n");
    engine::Preferences::Shared().SetString(texts::kLastServerTitleKey, "second");
    ServerChooseMgr* chooser = Open();
    EXPECT_EQ(chooser->SelectedIndex(), 1);
    Click(Sure(*chooser));
    EXPECT_FALSE(DialogShown());
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(std::filesystem::exists(DataPath("version.txt")));
    EXPECT_EQ(NetConst::INIT_GATEWAY_HOST(), "127.0.0.2");
    // "none" keeps the CDN list.
    EXPECT_EQ(Carvosk::Inst()->GetCdnUrlList(), (std::vector<std::string>{"http://old.test/"}));
}

// Cancelling must undo the selection and nothing else: the version files and the saved title stay,
// startup keeps waiting, and the player can choose again.
TEST_F(ChooserTest, CancellingTheDialogSelectsTheLastChoiceAgainAndKeepsTheChooser) {
    GroupsWithVersionFiles();
    Packaged("ServerInfo", "first;127.0.0.1;7001\nsecond;127.0.0.2;7002\n");
    engine::Preferences::Shared().SetString(texts::kLastServerTitleKey, "first");
    ServerChooseMgr* chooser = Open();
    chooser->serverBtnList[1]->set_isOn(true);
    Click(Sure(*chooser));
    CancelDialog();
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(continued, 0);
    EXPECT_NE(Panel(), nullptr);
    EXPECT_EQ(chooser->SelectedIndex(), 0);
    EXPECT_TRUE(std::filesystem::exists(DataPath("version.txt")));
    EXPECT_EQ(Pref(texts::kLastServerTitleKey), "first");
}

// LastChoiceIndex gives -1 for a title no entry has, and this must not be used as a row; the
// selection falls back to 0.
TEST_F(ChooserTest, ASavedTitleThatMatchesNoEntrySelectsTheFirst) {
    Packaged("ServerInfo", "first;127.0.0.1;7001\nsecond;127.0.0.2;7002\n");
    engine::Preferences::Shared().SetString(texts::kLastServerTitleKey, "gone");
    ServerChooseMgr* chooser = Open();
    EXPECT_EQ(chooser->SelectedIndex(), 0);
    EXPECT_EQ(chooser->LastChoiceIndex(), -1);
}

TEST_F(ChooserTest, SavedEntriesFollowTheInstallDataOnesAndDeleteRemovesOnlySavedOnes) {
    Packaged("ServerInfo", "first;127.0.0.1;7001\n");
    // One saved entry shares its name with the install-data entry, one is new, and one has a port
    // that is no number. The last is skipped with a warning and gets no row.
    engine::Preferences::Shared().SetString(texts::kServerSaveKey,
                                            "first;10.0.0.1;1;none?mine;10.0.0.2;2;c?bad;h;x;c?");
    ServerChooseMgr* chooser = Open();
    EXPECT_EQ(Names(*chooser), (std::vector<std::string>{"first", "first", "mine"}));
    EXPECT_TRUE(Has("warning", std::string(texts::kBadSavedPiece) + "bad;h;x;c"));

    // The install-data entry is selected; the saved entry of the same name goes.
    Click(*chooser->delBtn);
    // Deletion goes by name and touches only the saved entries, so the selected install-data row
    // survives and its saved namesake goes. The text is written anew from the entries that were
    // read, so the bad piece disappears with it.
    EXPECT_EQ(Pref(texts::kServerSaveKey), "mine;10.0.0.2;2;c?");
    EXPECT_EQ(Names(*chooser), (std::vector<std::string>{"first", "mine"}));
    // Counts the row objects themselves: the old rows must be gone already, not just replaced in
    // the button list.
    EXPECT_EQ(uiMain->transform()
                  ->Find(std::string(Panel()->name()) + "/" + texts::kContent)
                  ->childCount(),
              2);

    // Deleting an install-data entry without a saved namesake changes nothing but refills.
    Click(*chooser->delBtn);
    EXPECT_EQ(Pref(texts::kServerSaveKey), "mine;10.0.0.2;2;c?");
    EXPECT_EQ(Names(*chooser), (std::vector<std::string>{"first", "mine"}));

    // Now a saved entry is the selected one. With it gone the saved text is empty, and the
    // selection has to return to the row that is left.
    chooser->serverBtnList[1]->set_isOn(true);
    Click(*chooser->delBtn);
    EXPECT_EQ(Pref(texts::kServerSaveKey), "");
    EXPECT_EQ(Names(*chooser), (std::vector<std::string>{"first"}));
    EXPECT_EQ(chooser->SelectedIndex(), 0);
}

TEST_F(ChooserTest, TheAddPanelAcceptsOnlyCompleteEntriesWithAPositivePort) {
    Packaged("ServerInfo", "first;127.0.0.1;7001\n");
    ServerChooseMgr* chooser = Open();
    Click(*chooser->addBtn);
    engine::SceneObject* add = chooser->addPanel.get();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->transform()->GetSiblingIndex(), uiMain->transform()->childCount() - 1);
    // Fills all four fields and clicks confirm. It works on the panel opened above, so it may be
    // called only while that panel exists; the accepted entry below is its last use.
    const auto fill = [&](const char* title, const char* server, const char* port,
                          const char* res) {
        Find<engine::InputField>(*add, texts::kAddTitle)->set_text(title);
        Find<engine::InputField>(*add, texts::kAddServer)->set_text(server);
        Find<engine::InputField>(*add, texts::kAddPort)->set_text(port);
        Find<engine::InputField>(*add, texts::kAddResource)->set_text(res);
        Click(*Find<engine::Button>(*add, texts::kAddConfirm));
    };
    struct Refused {
        const char *title, *server, *port, *resource;
    };
    // Each case breaks one rule alone: an empty title, server or resource, a port of 0, a negative
    // one, one with a letter, and none at all. The rest of each entry is valid, so the refusal can
    // only come from that field.
    for (const Refused& r :
         {Refused{"", "h", "1", "c"}, Refused{"t", "", "1", "c"}, Refused{"t", "h", "1", ""},
          Refused{"t", "h", "0", "c"}, Refused{"t", "h", "-3", "c"}, Refused{"t", "h", "80a", "c"},
          Refused{"t", "h", "", "c"}}) {
        fill(r.title, r.server, r.port, r.resource);
        // The panel has to stay open after a refusal, both for the player to correct the entry and
        // because the next pass fills the same fields.
        ASSERT_TRUE(chooser->addPanel) << r.port;
        EXPECT_FALSE(engine::Preferences::Shared().HasKey(texts::kServerSaveKey)) << r.port;
    }
    // The first complete entry closes the panel, is saved with its closing question mark, and
    // shows up in the refilled list.
    fill("mine", "10.0.0.9", "8080", "http://cdn.mine/");
    EXPECT_FALSE(chooser->addPanel);
    EXPECT_EQ(Pref(texts::kServerSaveKey), "mine;10.0.0.9;8080;http://cdn.mine/?");
    EXPECT_EQ(Names(*chooser), (std::vector<std::string>{"first", "mine"}));

    Click(*chooser->addBtn);
    // A new panel, so a new handle: the earlier pointer belongs to the one already destroyed.
    // Cancel must close it and leave the list as it was.
    engine::Handle<engine::SceneObject> second = chooser->addPanel;
    Click(*Find<engine::Button>(*second, texts::kAddCancel));
    EXPECT_FALSE(second);
    EXPECT_EQ(Names(*chooser), (std::vector<std::string>{"first", "mine"}));
}

TEST_F(ChooserTest, TheDataFoldersListWinsAndASecondChooserBecomesTheInstanceSilently) {
    // The two lists differ in their entry, so the result shows that the data folder's file
    // replaces the packaged one and is not merged with it.
    Packaged("ServerInfo", "packaged;127.0.0.1;7001\n");
    DataFile("ServerInfo", "downloaded;127.0.0.3;7003\n");
    ServerChooseMgr* first = Wake();
    ServerChooseMgr* chooser = Open();
    // The instance is the chooser that woke last, and replacing the earlier one logs no warning.
    EXPECT_EQ(ServerChooseMgr::Inst(), chooser);
    EXPECT_NE(first, chooser);
    EXPECT_TRUE(Texts("warning").empty());
    EXPECT_EQ(Names(*chooser), (std::vector<std::string>{"downloaded"}));
}

TEST_F(ChooserTest, TheRecordButtonOpensTheRecordPanel) {
    Packaged("ServerInfo", "first;127.0.0.1;7001\n");
    ServerChooseMgr* chooser = Open();
    Click(*chooser->fileRecordBtn);
    // The record panel opens in front of everything, so it is looked for at the last place among
    // the overlay's children.
    const auto* last = uiMain->transform()->GetChild(uiMain->transform()->childCount() - 1);
    EXPECT_NE(last->sceneObject()->GetComponent<FileRecordPanel>(), nullptr);
}

// Here the missing template does not throw out of Init. It is reported as one failure, and the
// continuation is not called, so startup does not go on without a chosen gateway.
TEST_F(ChooserTest, AMissingTemplateIsAFailedStartupStepAndStartupWaits) {
    Packaged("ServerInfo", "first;127.0.0.1;7001\n");
    std::filesystem::remove(temp.path() + "/pkg/resources/ServerChoosePanel.prefab");
    engine::Resources::ClearCache();
    Open();
    EXPECT_EQ(continued, 0);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_NE(failures[0].find("ServerChoosePanel"), std::string::npos) << failures[0];
}

// The deletion comes before the title is saved. Were it the other way round, a failure would leave
// the new title stored, and the next confirm would take it for the last choice and skip the
// deletion.
TEST_F(ChooserTest, AFailedDeletionLeavesTheConfirmBeforeTheTitleIsSaved) {
    // Without the update system the deletion cannot run.
    Packaged("ServerInfo", "first;127.0.0.1;7001\n");
    ServerChooseMgr* chooser = Open();
    Click(Sure(*chooser));
    EXPECT_THROW(ConfirmDialog(), engine::NullReferenceError);
    EXPECT_FALSE(engine::Preferences::Shared().HasKey(texts::kLastServerTitleKey));
    EXPECT_EQ(continued, 0);
    EXPECT_NE(Panel(), nullptr);
}

}  // namespace
}  // namespace choices_test

namespace choices_test {
namespace {

// Reads the list from the documentation's own example line by line, as an install file would be.
// Lines that give no entry are passed over, and an entry without a CDN comes out with "none".
TEST(ServerInfoDocsTest, TheDocumentedListGivesItsTwoEntries) {
    std::vector<std::string> entries;
    // The log is silenced while the example is read, since only the resulting entries are
    // compared.
    engine::Log::SetWriter([](engine::LogType, std::string_view) {});
    std::istringstream lines(DocExample("text example=serverinfo"));
    for (std::string line; std::getline(lines, line);) {
        if (auto entry = ServerInfoLine::FromInstallLine(line)) {
            entries.push_back(entry->ToString());
        }
    }
    engine::Log::SetWriter({});
    EXPECT_EQ(entries, (std::vector<std::string>{"tokyo;127.0.0.1;7001;none",
                                                 "osaka;127.0.0.2;7002;http://127.0.0.1:8000/"}));
}

}  // namespace
}  // namespace choices_test
