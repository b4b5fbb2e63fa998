// The start-up update of the resource groups against the loopback CDN: its three download paths
// to completion, its failure rows, the confirmation and the launch download's progress text.
#include <gtest/gtest.h>

#include "host/patch/groups/HotfixTexts.h"
#include "host/patch/prefs/MainGroupPrefsPanel.h"
#include "platform/assets/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "tests/update/UpdateFixture.h"

namespace update_test {
namespace {

namespace hotfix_texts = DramSel::CarvoskRuntime::hotfix_texts;
using DramSel::CarvoskRuntime::MainGroupPrefsPanel;

enum class Path { PerGroup, Launch, Background };

class PathTest : public UpdateTest, public ::testing::WithParamInterface<Path> {};

// Each path downloads both groups' files (the default group's update list, the other group's
// delete-and-update list) and leaves the same data folder: the files, the appended cached lines,
// the server versions.
TEST_P(PathTest, EveryPathDownloadsBothGroupsAndLeavesTheSameDataFolder) {
    Road();
    switch (GetParam()) {
        case Path::PerGroup:
            CarvoskUpdater::Inst().IsAllowed(false);
            break;
        case Path::Launch:
            break;
        case Path::Background:
            android::download::RegisterDownloadLibrary();
            Mgr().IsUseDownloadBackgrond(true);
            break;
    }
    Start();
    ASSERT_TRUE(RunUntilEnd());
    EXPECT_TRUE(reports.errors.empty());
    EXPECT_EQ(reports.completes, 1);
    ASSERT_EQ(reports.ensures.size(), 1u);
    int64_t bytes = 0;
    for (const auto& [path, content] : served) {
        bytes += static_cast<int64_t>(content.size());
    }
    EXPECT_EQ(reports.ensures[0].first, bytes);
    EXPECT_EQ(reports.ensures[0].second, 0);  // no panel was shown in this run
    std::string expected;
    for (const auto& [path, content] : served) {
        expected += path + "=ok\n";
    }
    const std::string ui = Sorted(HashLine("ui/login.ab", kUi[0].second) + "\n" +
                                  HashLine("ui/main.ab", kUi[1].second) + "\n");
    const std::string chars = Sorted(HashLine("char/hero.ab", kChars[0].second) + "\n" +
                                     HashLine("char/l2d/girl.ab", kChars[1].second) + "\n");
    expected += "list0:" + ui + "\nversion0:1.2.4\nlist1:" + chars + "\nversion1:0.0.8\n";
    EXPECT_EQ(DataFolder(), expected);
    EXPECT_EQ(DownloadUI::Inst().updatePanelProgressInfoTxt->text(),
              Translation::Locale().VersionMgr_324_1);
    EXPECT_TRUE(carvosk->updateComplete);
    if (GetParam() == Path::PerGroup) {
        // The other group's files start from the last to the first, counted 1 and 2 of 2.
        const std::string girl = engine::Md5Hex(kChars[1].second);
        const std::string hero = engine::Md5Hex(kChars[0].second);
        std::vector<std::tuple<std::string, int, int>> counts;
        for (const auto& report : reports.progress) {
            if (std::get<0>(report) == girl || std::get<0>(report) == hero) {
                counts.push_back(report);
            }
        }
        EXPECT_EQ(counts,
                  (std::vector<std::tuple<std::string, int, int>>{{girl, 1, 2}, {hero, 2, 2}}));
    } else {
        EXPECT_TRUE(reports.progress.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, PathTest,
                         ::testing::Values(Path::PerGroup, Path::Launch, Path::Background),
                         [](const auto& info) {
                             return std::string(info.param == Path::PerGroup ? "PerGroup"
                                                : info.param == Path::Launch ? "Launch"
                                                                             : "Background");
                         });

struct FailureRow {
    const char* name;
    std::map<std::string, std::string> entries;  // group entries; missing ones are taken out
    bool dropFile;                               // a served file of the second group vanishes
    CHECK_UPDATE_ERROR code;
    const char* log;
};

// Every failure row ends the run with exactly one errorAction and nothing after it.
TEST_F(UpdateTest, EachFailureRowGivesExactlyOneErrorAndNothingAfterIt) {
    const std::vector<FailureRow> rows = {
        {"no first entry",
         {{"CHAR", kCharEntry}},
         false,
         CHECK_UPDATE_ERROR::FETCH_VER_FAILED,
         nullptr},
        {"unusable entry",
         {{"DEFAULT_RES", kDefaultEntry}, {"CHAR", "$CHAR$x"}},
         false,
         CHECK_UPDATE_ERROR::FETCH_VER_FAILED,
         "unusable version entry: $CHAR$x"},
        {"newer package",
         {{"DEFAULT_RES", "$DEFAULT_RES$1$3$0"}, {"CHAR", kCharEntry}},
         false,
         CHECK_UPDATE_ERROR::NEED_DOWNLOAD_NEWER_PACKAGE,
         nullptr},
        {"group check fails",
         {{"DEFAULT_RES", kDefaultEntry}, {"CHAR", "$CHAR$9"}},
         false,
         CHECK_UPDATE_ERROR::HASH_CHECK_FAILED,
         nullptr},
        {"download fails",
         {{"DEFAULT_RES", kDefaultEntry}, {"CHAR", kCharEntry}},
         true,
         CHECK_UPDATE_ERROR::DOWNLOAD_FAILED,
         nullptr},
    };
    Road();
    CarvoskUpdater::Inst().IsAllowed(false);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const auto& group : groups) {
            group->Clear();
        }
        if (row.dropFile) {
            std::filesystem::remove(temp.path() + "/cdn/android/resource/" +
                                    engine::Md5Hex(kChars[1].second));
        }
        versions->groupVerDict = row.entries;
        reports = {};
        Start();
        RunUntilEnd();
        ASSERT_EQ(reports.errors, std::vector<CHECK_UPDATE_ERROR>{row.code});
        EXPECT_EQ(reports.completes, 0);
        if (row.log != nullptr) {
            EXPECT_TRUE(Logs(row.log));
        }
    }
    EXPECT_TRUE(Logs(FormatText(hotfix_texts::kDownloadFailed, groups[1]->downPath)));
}

// A main group without a version entry ("EXTRA", between the two versioned groups): every path
// still gives each group its own files, and the unversioned group gets nothing.
TEST_P(PathTest, AnUnversionedMainGroupAheadOfAVersionedOneLeavesEachGroupItsOwnFiles) {
    Settings({{"DEFAULT_RES",
               groups_test::Group("DEFAULT_RES", R"("versionFileName": "DEFAULT_RES_version.txt",
                                 "packageHashFileName": "DEFAULT_RES_hash.txt")")},
              {"EXTRA", groups_test::Group("EXTRA", R"("prefix": "extra/",
                                 "versionFileName": "EXTRA_version.txt",
                                 "packageHashFileName": "EXTRA_hash.txt")")},
              {"CHAR", groups_test::Group("CHAR", R"("prefix": "char/",
                                 "versionFileName": "CHAR_version.txt",
                                 "packageHashFileName": "CHAR_hash.txt")")}});
    std::vector<std::string> uiLines, charLines, shippedChars;
    for (const auto& [path, bytes] : kUi) {
        uiLines.push_back(Serve(path, bytes));
    }
    for (const auto& [path, bytes] : kChars) {
        charLines.push_back(Serve(path, bytes));
        shippedChars.push_back(HashLine(path, "old " + bytes));
    }
    Packaged("DEFAULT_RES_version.txt", "1.2.3");
    Packaged("DEFAULT_RES_hash.txt", "");
    Packaged("EXTRA_version.txt", "5");
    Packaged("EXTRA_hash.txt", "");
    Packaged("CHAR_version.txt", "7");
    Packaged("CHAR_hash.txt", Lines(shippedChars));
    Served(kDefaultEntry, Lines(uiLines));
    Served(kCharEntry, Lines(charLines));
    Versions({{"DEFAULT_RES", kDefaultEntry}, {"CHAR", kCharEntry}});
    BuildScreen();
    carvosk = Wake();
    StartCdn(1);
    carvosk->SetCdnUrlList(Bases());
    groups = *carvosk->GetMajorGroups();
    ASSERT_EQ(groups.size(), 3u);
    ASSERT_EQ(groups[1]->groupName(), "EXTRA");
    entry = engine::SceneObject::Create("GameMain");
    entry->AddComponent<Velmorant::DownloadTool::MultiFileDownloader>();
    GroupMainHelper::SavePrefs(DMFileChecker::Prefs::Max);
    versions = VersionMgr::Inst();
    if (GetParam() == Path::PerGroup) {
        CarvoskUpdater::Inst().IsAllowed(false);
    } else if (GetParam() == Path::Background) {
        android::download::RegisterDownloadLibrary();
        Mgr().IsUseDownloadBackgrond(true);
    }
    Start();
    ASSERT_TRUE(RunUntilEnd());
    EXPECT_TRUE(reports.errors.empty());
    EXPECT_EQ(reports.completes, 1);
    for (const auto& [path, bytes] : served) {
        EXPECT_EQ(Bundle(path), bytes) << path;
    }
    EXPECT_EQ(Sorted(CachedList(0)), Sorted(Lines(uiLines)));
    EXPECT_EQ(Sorted(CachedList(2)), Sorted(Lines(charLines)));
    EXPECT_EQ(CachedList(1), "<missing>");
    EXPECT_EQ(CachedVersion(1), "<missing>");
}

// A first start without a stored preference: the main panel is shown, the user picks the minimal
// download; the default group's 3 new files and the main "PAINTING" group's 2 replacing files
// make 5 to confirm, the 2 painting files' bytes being the minimal-preference count.
TEST_F(UpdateTest, AMinimalPreferenceChosenInThisRunCountsThePaintingFilesAsMinimal) {
    Settings({{"DEFAULT_RES",
               groups_test::Group("DEFAULT_RES", R"("versionFileName": "DEFAULT_RES_version.txt",
                                 "packageHashFileName": "DEFAULT_RES_hash.txt")")},
              {"PAINTING", groups_test::Group("PAINTING", R"("prefix": "painting/",
                                 "versionFileName": "PAINTING_version.txt",
                                 "packageHashFileName": "PAINTING_hash.txt")")}});
    const std::vector<std::pair<std::string, std::string>> ui = {
        {"ui/a.ab", std::string(1000, 'a')}, {"ui/b.ab", "b"}, {"ui/c.ab", std::string(300, 'c')}};
    const std::vector<std::pair<std::string, std::string>> paintings = {
        {"painting/sea.ab", std::string(5000, 's')}, {"painting/sky.ab", "sky"}};
    std::vector<std::string> uiLines, paintingLines, shipped;
    int64_t uiBytes = 0, paintingBytes = 0;
    for (const auto& [path, bytes] : ui) {
        uiLines.push_back(Serve(path, bytes));
        uiBytes += static_cast<int64_t>(bytes.size());
    }
    for (const auto& [path, bytes] : paintings) {
        paintingLines.push_back(Serve(path, bytes));
        shipped.push_back(HashLine(path, "old " + bytes));
        paintingBytes += static_cast<int64_t>(bytes.size());
    }
    Packaged("DEFAULT_RES_version.txt", "1.2.3");
    Packaged("DEFAULT_RES_hash.txt", "");
    Packaged("PAINTING_version.txt", "7");
    Packaged("PAINTING_hash.txt", Lines(shipped));
    Served(kDefaultEntry, Lines(uiLines));
    Served("$PAINTING$8", Lines(paintingLines));
    Versions({{"DEFAULT_RES", kDefaultEntry}, {"PAINTING", "$PAINTING$8"}});
    BuildScreen();
    // The preference panel's template and the place the start scene gives its panels.
    MainGroupPrefsPanel::Register();
    std::filesystem::copy_file(std::string(DEMO_RESOURCES) + "/PaintingPrefsPanel.prefab",
                               temp.path() + "/pkg/resources/PaintingPrefsPanel.prefab");
    engine::Resources::ClearCache();
    auto camera = engine::SceneObject::Create("OverlayCamera");
    auto overlay = engine::SceneObject::Create("Overlay");
    overlay->transform()->SetParent(camera->transform(), false);
    engine::SceneObject::Create("UIMain")->transform()->SetParent(overlay->transform(), false);
    carvosk = Wake();
    StartCdn(1);
    carvosk->SetCdnUrlList(Bases());
    entry = engine::SceneObject::Create("GameMain");
    entry->AddComponent<Velmorant::DownloadTool::MultiFileDownloader>();
    versions = VersionMgr::Inst();
    ASSERT_FALSE(GroupMainHelper::IsHavePrefs());

    Start({kDefaultEntry, "$PAINTING$8"});
    MainGroupPrefsPanel* panel = nullptr;
    ASSERT_TRUE(engine::testing::PollUntil(
        [&panel] {
            auto* parent = engine::SceneObject::Find("OverlayCamera/Overlay/UIMain");
            for (int i = 0; parent != nullptr && i < parent->transform()->childCount(); ++i) {
                panel = parent->transform()
                            ->GetChild(i)
                            ->sceneObject()
                            ->GetComponent<MainGroupPrefsPanel>();
                if (panel != nullptr) {
                    return true;
                }
            }
            return false;
        },
        [] { engine::FrameLoop::Step(1.0f / 30); }, std::chrono::seconds(20)));
    EXPECT_TRUE(reports.ensures.empty());
    panel->minToggle->set_isOn(true);
    panel->confirmBtn->onClick()->Invoke();
    ASSERT_TRUE(RunUntilEnd());
    ASSERT_EQ(reports.ensures.size(), 1u);
    EXPECT_EQ(reports.ensures[0],
              (std::pair<int64_t, int64_t>(uiBytes + paintingBytes, paintingBytes)));
    EXPECT_EQ(reports.completes, 1);
    for (const auto& [path, bytes] : served) {
        EXPECT_EQ(Bundle(path), bytes) << path;
    }
}

// A no to the confirmation ends the run with no further call and nothing downloaded.
TEST_F(UpdateTest, ANoToTheConfirmationEndsTheRunSilently) {
    Road();
    Start({kDefaultEntry, kCharEntry}, false);
    RunUntilEnd(std::chrono::seconds(3));
    EXPECT_EQ(reports.ensures.size(), 1u);
    EXPECT_TRUE(reports.errors.empty());
    EXPECT_EQ(reports.completes, 0);
    EXPECT_EQ(Bundle("ui/login.ab"), "<missing>");
}

// Nothing to download: no confirmation, the first main group's version is installed, the
// completion text, the full bar and completeAction.
TEST_F(UpdateTest, NothingToDownloadCompletesWithoutAConfirmation) {
    Road({}, {});
    Start();
    ASSERT_TRUE(RunUntilEnd());
    EXPECT_TRUE(reports.ensures.empty());
    EXPECT_EQ(reports.completes, 1);
    EXPECT_EQ(CachedVersion(0), "1.2.4");
    EXPECT_EQ(DownloadUI::Inst().updatePanelProgressInfoTxt->text(),
              Translation::Locale().VersionMgr_324_1);
}

TEST_F(UpdateTest, TheLaunchDownloadsProgressTextFormatsItsCounts) {
    EXPECT_EQ(Carvosk::LaunchProgressText(2, 1, 5, 1536, 3072, "9.00KB/S"),
              "正在下載更新:進度1.5KB/3KB 總共5個 已完成3個 失敗1個 速度9.00KB/S");
}

// The launch download's own display while it runs: the downloader's progress report for 2
// succeeded, 1 failed, 5 in all and 1536 of 3072 bytes sets that text and the bar to 0.5.
TEST_F(UpdateTest, TheLaunchDownloadsProgressReportSetsTheTextAndTheBar) {
    Road();
    // Every file waits after its head, so the launch list stays in the downloader.
    cdn->AddFault({std::nullopt, "/android/resource/", loopback::CdnFault::Parse("hold"), 100});
    Start();
    auto* downloader = entry->GetComponent<Velmorant::DownloadTool::MultiFileDownloader>();
    ASSERT_TRUE(engine::testing::PollUntil([downloader] { return downloader->IsBusy(); },
                                           [] { engine::FrameLoop::Step(1.0f / 30); }));
    ASSERT_EQ(reports.ensures.size(), 1u);
    ASSERT_FALSE(downloader->_listInfoLists.empty());
    const auto list = downloader->_listInfoLists.front();
    EXPECT_EQ(list->listName, "LaunchUpdate");
    list->_progressCallback.Invoke(2, 1, 5, int64_t{1536}, int64_t{3072},
                                   callbacks::Str("9.00KB/S"));
    auto& ui = DownloadUI::Inst();
    EXPECT_EQ(ui.updatePanelProgressInfoTxt->text(),
              "正在下載更新:進度1.5KB/3KB 總共5個 已完成3個 失敗1個 速度9.00KB/S");
    EXPECT_FLOAT_EQ(ui.updatePanelProgressBar->value(), 0.5f);
    cdn->ClearFaults();
    cdn->ReleaseHeld();
    ASSERT_TRUE(RunUntilEnd());
    EXPECT_EQ(reports.completes, 1);
}

}  // namespace
}  // namespace update_test

namespace update_test {
namespace {

// The per-frame display of the background download formats its values as the launch display
// does, and leaves the line as it is while the speed text is empty.
TEST_F(UpdateTest, TheBackgroundDisplayShowsItsCountsOnlyOnceItHasASpeed) {
    Road();
    auto& ui = DownloadUI::Inst();
    ui.UpdateProgressInfo("before");
    Mgr().IsUseDownloadBackgrond(true);
    Mgr().totalSize = 3072;
    Mgr().ProgressEvent(1536, 5, 3, 1, "");
    engine::FrameLoop::Step(1.0f / 30);
    EXPECT_EQ(ui.updatePanelProgressInfoTxt->text(), "before");
    Mgr().ProgressEvent(1536, 5, 3, 1, "9.00KB/S");
    engine::FrameLoop::Step(1.0f / 30);
    EXPECT_EQ(ui.updatePanelProgressInfoTxt->text(),
              "正在下載更新:進度1.5KB/3KB 總共5個 已完成3個 失敗1個 速度9.00KB/S");
    EXPECT_FLOAT_EQ(ui.updatePanelProgressBar->value(), 0.5f);
}

// The scripts' per-group requests: with the dialog, the size question, a download on confirm and
// neither a download nor a quit on cancel; without it, the download starts at once.
TEST_F(UpdateTest, TheScriptsRequestsAskWithTheDialogOrStartAtOnce) {
    Road();
    Check();
    const auto& t = Translation::Locale();
    const std::string question = t.VersionMgr_256.substr(0, t.VersionMgr_256.find("{0}"));
    const auto runFrames = [] {
        return engine::testing::PollUntil([] { return false; },
                                          [] { engine::FrameLoop::Step(1.0f / 30); },
                                          std::chrono::milliseconds(300));
    };
    versions->RequestUIForUpdateF("CHAR", "char/hero.ab", true);
    ASSERT_TRUE(DialogShown());
    EXPECT_TRUE(DialogText().starts_with(question)) << DialogText();
    Press("cancel");
    runFrames();
    EXPECT_EQ(Bundle("char/hero.ab"), "<missing>");
    EXPECT_EQ(quits, 0);
    versions->RequestUIForUpdateF("CHAR", "char/hero.ab", true);
    Press("confirm");
    ASSERT_TRUE(
        engine::testing::PollUntil([this] { return Bundle("char/hero.ab") == kChars[0].second; },
                                   [] { engine::FrameLoop::Step(1.0f / 30); }));

    versions->RequestUIForUpdateD("DEFAULT_RES", true);
    ASSERT_TRUE(DialogShown());
    EXPECT_TRUE(DialogText().starts_with(question)) << DialogText();
    Press("cancel");
    runFrames();
    EXPECT_EQ(Bundle("ui/login.ab"), "<missing>");
    EXPECT_EQ(quits, 0);

    versions->RequestUIForUpdateD("DEFAULT_RES", false);
    EXPECT_FALSE(DialogShown());
    ASSERT_TRUE(
        engine::testing::PollUntil([this] { return Bundle("ui/login.ab") == kUi[0].second; },
                                   [] { engine::FrameLoop::Step(1.0f / 30); }));
}

}  // namespace
}  // namespace update_test
