// The start-up update of the resource groups against the loopback CDN: its three download paths
// to completion, its failure rows, the confirmation and the launch download's progress text.
#include <gtest/gtest.h>

#include "host/patch/groups/HotfixTexts.h"
#include "tests/update/UpdateFixture.h"

namespace update_test {
namespace {

namespace hotfix_texts = DramSel::CarvoskRuntime::hotfix_texts;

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
    EXPECT_EQ(DownloadUI::Inst().updatePanelProgressInfoTxt->text(), Translation::Locale().VersionMgr_324_1);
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
        EXPECT_EQ(counts, (std::vector<std::tuple<std::string, int, int>>{{girl, 1, 2},
                                                                          {hero, 2, 2}}));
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
        {"no first entry", {{"CHAR", kCharEntry}}, false, CHECK_UPDATE_ERROR::FETCH_VER_FAILED,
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
    EXPECT_EQ(DownloadUI::Inst().updatePanelProgressInfoTxt->text(), Translation::Locale().VersionMgr_324_1);
}

TEST_F(UpdateTest, TheLaunchDownloadsProgressTextFormatsItsCounts) {
    EXPECT_EQ(Carvosk::LaunchProgressText(2, 1, 5, 1536, 3072, "9.00KB/S"),
              "正在下載更新:進度1.5KB/3KB 總共5個 已完成3個 失敗1個 速度9.00KB/S");
}

}  // namespace
}  // namespace update_test
