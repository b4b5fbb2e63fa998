// Group download preferences in the shared preference store, across checkers and restarts.
#include <gtest/gtest.h>

#include "host/patch/prefs/DMFileChecker.h"
#include "platform/assets/Preferences.h"
#include "tests/assets/TempFolder.h"

namespace {

using DramSel::CarvoskRuntime::DMFileChecker;
using Prefs = DMFileChecker::Prefs;

// Group preferences are saved and read back through short-lived checkers, which shows that the
// choice lives in the shared store while the finished flag lives in the checker object. Each test
// opens the store on its own temporary folder and empties it afterwards. Reopening the store on
// the same folder stands for a restart.
struct DMFileCheckerTest : ::testing::Test {
    engine::TempFolder data;
    void SetUp() override { engine::Preferences::OpenShared(data.path()); }
    // The store is shared by the whole process, so values left in it could reach a later test.
    // This runs before the folder member is destroyed.
    void TearDown() override { engine::Preferences::Shared().DeleteAll(); }
};

TEST_F(DMFileCheckerTest, ANeverWrittenKeyReadsNone) {
    const DMFileChecker checker("CV");
    EXPECT_EQ(checker.prefsKey(), "Group_Download_Prefs_CV");
    EXPECT_EQ(checker.GetPrefs(), Prefs::None);
    EXPECT_FALSE(checker.IsHavePrefs());
    EXPECT_FALSE(checker.IsMinPrefs());
    EXPECT_FALSE(checker.IsMaxPrefs());
    EXPECT_FALSE(DMFileChecker::IsHavePrefsByGroupName("CV"));
    EXPECT_FALSE(checker.IsCheckFinished());
}

TEST_F(DMFileCheckerTest, ASavedPreferenceLivesInTheStoreAndSurvivesARestart) {
    DMFileChecker("DEFAULT_RES").SavePrefs(Prefs::Max);
    // Max is stored as the plain integer 2 under the prefix plus the group name, so renumbering
    // the enum would change the meaning of saved choices.
    EXPECT_EQ(engine::Preferences::Shared().GetInt("Group_Download_Prefs_DEFAULT_RES"), 2);
    EXPECT_EQ(DMFileChecker("DEFAULT_RES").GetPrefs(), Prefs::Max);
    EXPECT_TRUE(DMFileChecker::IsHavePrefsByGroupName("DEFAULT_RES"));
    EXPECT_FALSE(DMFileChecker::IsHavePrefsByGroupName("PAINTING"));

    engine::Preferences::OpenShared(data.path());  // the store read again from its file
    const DMFileChecker afterRestart("DEFAULT_RES");
    EXPECT_EQ(afterRestart.GetPrefs(), Prefs::Max);
    EXPECT_TRUE(afterRestart.IsMaxPrefs());
    EXPECT_FALSE(afterRestart.IsMinPrefs());

    DMFileChecker("PAINTING").SavePrefs(Prefs::Min);
    EXPECT_TRUE(DMFileChecker("PAINTING").IsMinPrefs());
}

// The value 5 is handed back unchanged, not clamped. It counts as a choice because it is not None,
// and Min and Max are tested by equality.
TEST_F(DMFileCheckerTest, AStoredValueOutsideTheThreeCountsAsChosenButNeitherMinNorMax) {
    engine::Preferences::Shared().SetInt("Group_Download_Prefs_MAP", 5);
    const DMFileChecker checker("MAP");
    EXPECT_TRUE(checker.IsHavePrefs());
    EXPECT_FALSE(checker.IsMinPrefs());
    EXPECT_FALSE(checker.IsMaxPrefs());
    EXPECT_EQ(static_cast<int>(checker.GetPrefs()), 5);
}

TEST_F(DMFileCheckerTest, TheCheckFinishedFlagBelongsToTheChecker) {
    DMFileChecker checker("L2D");
    checker.IsCheckFinished(true);
    EXPECT_TRUE(checker.IsCheckFinished());
    EXPECT_FALSE(DMFileChecker("L2D").IsCheckFinished());
}

}  // namespace
