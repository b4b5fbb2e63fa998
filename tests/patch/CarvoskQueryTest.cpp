// The update system's lookups and questions: groups by name and by bundle path, the shipped
// files of the main groups, the switch-package flag, version entries through the version
// manager, and the group helpers' preference keys and sizes.
#include <gtest/gtest.h>

#include "host/patch/groups/GroupHelper.h"
#include "host/patch/groups/GroupMainHelper.h"
#include "host/patch/groups/GroupOtherHelper.h"
#include "host/patch/groups/GroupTexts.h"
#include "platform/core/Errors.h"
#include "tests/patch/GroupsFixture.h"

namespace groups_test {
namespace {

using DramSel::CarvoskRuntime::DMFileChecker;
using DramSel::CarvoskRuntime::GroupHelper;
using DramSel::CarvoskRuntime::GroupMainHelper;
using DramSel::CarvoskRuntime::GroupOtherHelper;
using Prefs = DMFileChecker::Prefs;

// Wakes Carvosk on small settings and asks it, and the static group helpers, about the resulting
// groups. The helpers take only a group name, so they answer from the instance woken by the
// running test; Settings therefore comes before Wake, and Wake before any question. Shipped files,
// version entries and stored preferences are further inputs, laid down with Packaged, Versions and
// the helpers' own setters. Tests of sizes and versions skip the download steps and write the
// group's public fields directly after the wake.
class CarvoskQueryTest : public GroupsTest {};

// The asset key and the group name are separate things: the asset TWICE2 holds a group also named
// TWICE, which is how two groups of one name come about.
TEST_F(CarvoskQueryTest, GroupsByPathPrefixAndByName) {
    Settings({{"DEFAULT_RES", Group("DEFAULT_RES")},
              {"CHAR", Group("CHAR", R"("prefix": "char/")")},
              {"L2D", Group("L2D", R"("prefix": "char/l2d/")")},
              {"TWICE", Group("TWICE", R"("prefix": "a/")")},
              {"TWICE2", Group("TWICE", R"("prefix": "b/")")}});
    Carvosk* updater = Wake();
    // Indexes follow the settings order, so all[0] is DEFAULT_RES and all[4] the second TWICE. The
    // reference stays valid because the updater itself holds this list.
    const auto& all = *updater->GetAllGroups();
    // Both "char/" and "char/l2d/" begin this path. CHAR stands first in the settings, yet L2D is
    // the answer, so the first match in order does not win.
    EXPECT_EQ(updater->GetGroupMgrByFilePath("char/l2d/x"), all[2]);
    EXPECT_EQ(updater->GetGroupMgrByFilePath("char/x"), all[1]);
    // No configured prefix begins this path, so it goes to DEFAULT_RES, whose settings name no
    // prefix.
    EXPECT_EQ(updater->GetGroupMgrByFilePath("ui/x"), all[0]);
    EXPECT_EQ(updater->GetGroupMgrByFilePath("x/char/y"), all[0]) << "the prefix must begin it";
    EXPECT_EQ(updater->GetGroupMgr("NOPE"), nullptr);
    EXPECT_EQ(updater->GetGroupMgr("TWICE"), all[4]) << "the last of a name held twice";
    EXPECT_EQ(GroupHelper::GetGroupMgrByName("L2D"), all[2]);
    EXPECT_EQ(GroupHelper::GetCheckerByName("L2D"), all[2]->checker);
    EXPECT_EQ(GroupHelper::GetCheckerByName("NOPE"), nullptr);
}

TEST_F(CarvoskQueryTest, NoGroupsGiveNoAddressesAndNoDefaultGroup) {
    Settings({});
    Carvosk* updater = Wake();
    // The address list is normally a copy of the first group's array; with no first group it has
    // to come back empty instead of reading one.
    EXPECT_TRUE(updater->GetCdnUrlList().empty());
    EXPECT_EQ(updater->GetGroupMgrByFilePath("ui/x"), nullptr);
    EXPECT_FALSE(updater->IsAnyGroupNeedD());
    EXPECT_EQ(GroupHelper::GetGroupMgrByName("DEFAULT_RES"), nullptr);
}

// In the first half DEFAULT_RES ships its hash file but no version file, while MAP ships both but
// is optional. NeedD asks about one group's pair of files; IsAnyGroupNeedD asks it of the main
// groups alone.
TEST_F(CarvoskQueryTest, OnlyAMainGroupShippingBothFilesNeedsTheUpdate) {
    Settings({{"DEFAULT_RES", Group("DEFAULT_RES", R"("packageHashFileName": "hashes.csv",
                                                      "versionFileName": "version.txt")")},
              {"MAP", Group("MAP", R"("isMajorRes": false, "packageHashFileName": "map.csv",
                                        "versionFileName": "map.txt")")}});
    Packaged("hashes.csv", "a,1,0\n");
    Packaged("map.csv", "m,1,0\n");
    Packaged("map.txt", "3");
    EXPECT_FALSE(Wake()->IsAnyGroupNeedD()) << "only the optional group ships both";
    EXPECT_TRUE(GroupHelper::GetGroupMgrByName("MAP")->NeedD());

    // A new wake needs a new instance, since a second one beside the first would get no groups.
    // The settings and hashes.csv are still in place, so version.txt alone completes DEFAULT_RES's
    // pair.
    engine::Runtime::Reset();
    Fresh();
    Packaged("version.txt", "1.0.0");
    EXPECT_TRUE(Wake()->IsAnyGroupNeedD());
}

TEST_F(CarvoskQueryTest, TheSwitchPackageFlagIsLogged) {
    Settings({{"DEFAULT_RES", Group("DEFAULT_RES")}, {"MAP", Group("MAP")}});
    Carvosk* updater = Wake();
    EXPECT_FALSE(updater->IsOnSwitchPackage());
    EXPECT_TRUE(Logs(group_texts::kSwitchPackageFlag + std::string("False")));
    updater->SetSwitchPackageFlag(true);
    // The flag is kept in the groups, and setting it on the updater reaches the second one too,
    // not just the first.
    EXPECT_TRUE(updater->GetAllGroups()->at(1)->switchPackageFlag);
    EXPECT_TRUE(updater->IsOnSwitchPackage());
    EXPECT_TRUE(Logs("Switch package flag:True"));
}

TEST_F(CarvoskQueryTest, VersionEntriesComeFromTheVersionManager) {
    Settings({{"DEFAULT_RES", Group("DEFAULT_RES")}, {"MAP", Group("MAP")}});
    Wake();
    // Without a version manager both forms of the question answer false and do not fail.
    EXPECT_FALSE(GroupHelper::IsGroupHasVer("MAP")) << "no version manager";
    EXPECT_FALSE(GroupHelper::GetGroupMgrByName("MAP")->HasVer());
    // With no optional group to check, "all have preferences" holds vacuously.
    EXPECT_TRUE(GroupOtherHelper::IsAllHavePrefs()) << "no optional group has an entry";

    Versions({{"MAP", "$MAP$3"}, {"DEFAULT_RES", "$DEFAULT_RES$1$0$5"}, {"CV", ""}});
    EXPECT_TRUE(GroupHelper::IsGroupHasVer("MAP"));
    EXPECT_TRUE(GroupHelper::GetGroupMgrByName("MAP")->HasVer());
    messages.clear();
    // DEFAULT_RES has an entry too but is left out, because this helper lists the optional groups;
    // CV has no group in the settings and is left out as well.
    EXPECT_EQ(GroupOtherHelper::GetGroupNameList(), std::vector<std::string>{"MAP"});
    EXPECT_EQ(Infos(), std::vector<std::string>{"valid other group count:1"});
    EXPECT_FALSE(GroupOtherHelper::IsAllHavePrefs());
    // Any stored choice counts as having preferences, so Min is enough to turn the answer for MAP.
    GroupHelper::SetGroupPrefsByName("MAP", Prefs::Min);
    EXPECT_TRUE(GroupOtherHelper::IsAllHavePrefs());
    // Names passed in replace the helper's own list: CV has no stored preference, so it alone
    // makes the answer false.
    EXPECT_FALSE(GroupOtherHelper::IsAllHavePrefs({"MAP", "CV"}));
    EXPECT_TRUE(GroupOtherHelper::IsAllHavePrefs(std::vector<std::string>{}));
}

TEST_F(CarvoskQueryTest, PreferenceKeysWorkByTheNameAlone) {
    Settings({{"DEFAULT_RES", Group("DEFAULT_RES")}});
    Wake();
    GroupHelper::SetGroupPrefsByName("CV", Prefs::Max);  // a group the settings lack
    EXPECT_EQ(engine::Preferences::Shared().GetInt("Group_Download_Prefs_CV"), 2);
    // A second Preferences object on the same directory sees what was written to disk, so this
    // fails if the value was set only in memory.
    EXPECT_EQ(engine::Preferences(temp.path() + "/data").GetInt("Group_Download_Prefs_CV"), 2)
        << "the store is saved";
    EXPECT_EQ(GroupHelper::GetGroupPrefsByName("CV"), Prefs::Max);
    EXPECT_EQ(GroupHelper::GetGroupPrefsByName("L2D"), Prefs::None);

    EXPECT_FALSE(GroupMainHelper::IsHavePrefs());
    // One call stores the choice under both main group names, although the settings here hold no
    // PAINTING group. Min is stored as 1, Max as 2.
    GroupMainHelper::SavePrefs(Prefs::Min);
    const engine::Preferences saved(temp.path() + "/data");
    EXPECT_EQ(saved.GetInt("Group_Download_Prefs_DEFAULT_RES"), 1);
    EXPECT_EQ(saved.GetInt("Group_Download_Prefs_PAINTING"), 1);
    EXPECT_TRUE(GroupMainHelper::IsHavePrefs());
    EXPECT_TRUE(GroupMainHelper::IsMinPrefs());
    // Comparing addresses shows that the configured list itself is returned by reference, not a
    // copy.
    EXPECT_EQ(&GroupMainHelper::GetGroupNameList(), &GroupMainHelper::GroupNameListConfig);
}

TEST_F(CarvoskQueryTest, FileSizesComeFromTheUpdateList) {
    Settings({{"DEFAULT_RES", Group("DEFAULT_RES")}});
    Wake();
    const auto group = GroupHelper::GetGroupMgrByName("DEFAULT_RES");
    EXPECT_EQ(GroupHelper::GetSingleFileSize("DEFAULT_RES", "a"), 0) << "no list yet";
    EXPECT_EQ(GroupHelper::CalcSizeWithFileArr("DEFAULT_RES", {"a"}), 0);
    EXPECT_FALSE(GroupHelper::IsGroupWaitToUpdate("DEFAULT_RES"));
    // A try block is used in place of EXPECT_THROW so that the message can be checked for the
    // group's name.
    try {
        GroupHelper::GetGroupSize("DEFAULT_RES");
        ADD_FAILURE() << "the size needs the lists";
    } catch (const engine::InvalidOperationError& error) {
        EXPECT_NE(std::string(error.what()).find("DEFAULT_RES"), std::string::npos);
    }
    // An unknown group has size 0, whereas a known group without lists throws; callers cannot
    // treat the two alike.
    EXPECT_EQ(GroupHelper::GetGroupSize("NOPE"), 0);

    // toUpdate is optional: absent means not yet compared, present but empty means nothing to
    // download. From here on the size can be asked for.
    group->toUpdate.emplace();
    EXPECT_FALSE(GroupHelper::IsGroupWaitToUpdate("DEFAULT_RES")) << "an empty list";
    EXPECT_EQ(GroupHelper::GetGroupSize("DEFAULT_RES"), 0);
    *group->toUpdate = {
        {"a", "10", "m1"}, {"b", "2.5", "m2"}, {"a", "99", "m3"}, {"four", "7", "m4", "x"}};
    EXPECT_TRUE(GroupHelper::IsGroupWaitToUpdate("DEFAULT_RES"));
    EXPECT_EQ(GroupHelper::GetSingleFileSize("DEFAULT_RES", "a"), 10) << "the first entry";
    // The lookup of one file passes over an entry of four fields, yet GetGroupSize below still
    // adds its 7.
    EXPECT_EQ(GroupHelper::GetSingleFileSize("DEFAULT_RES", "four"), 0) << "four fields";
    EXPECT_EQ(GroupHelper::GetSingleFileSize("DEFAULT_RES", "c"), 0);
    // A path given twice is counted twice and a missing one adds nothing: 10 + 2.5 + 0 + 2.5 = 15.
    EXPECT_EQ(GroupHelper::CalcSizeWithFileArr("DEFAULT_RES", {"a", "b", "c", "b"}), 15);
    // The group's size sums every entry, the repeated "a" included: 118.5.
    EXPECT_EQ(GroupHelper::GetGroupSize("DEFAULT_RES"), 10 + 2.5 + 99 + 7);

    *group->toUpdate = {{"bad", "12kb", "m"}};
    // The whole size text must be a number; "12kb" is refused, not read as 12.
    EXPECT_THROW(GroupHelper::GetSingleFileSize("DEFAULT_RES", "bad"), engine::ArgumentError);
}

TEST_F(CarvoskQueryTest, VersionComparesTreatAnUnknownVersionAsBelowEveryKnownOne) {
    Settings({{"DEFAULT_RES", Group("DEFAULT_RES")}, {"PAINTING", Group("PAINTING")}});
    Wake();
    const auto main = GroupHelper::GetGroupMgrByName("DEFAULT_RES");
    const auto painting = GroupHelper::GetGroupMgrByName("PAINTING");
    using V = std::optional<System::Version>;
    const V none;
    const V v105 = System::Version(1, 0, 5);
    const V v106 = System::Version(1, 0, 6);
    // `lastest` means the local version is known and not below the server's; `same` means equal.
    // They part when both are unknown: the two are equal, but an unknown local version is never up
    // to date.
    const struct {
        V local, server;
        bool lastest, same;
    } cases[] = {
        {v105, v105, true, true},  {v106, v105, true, false},  {v105, v106, false, false},
        {v105, none, true, false}, {none, v105, false, false}, {none, none, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.local ? c.local->ToString() : "none") + " vs " +
                     (c.server ? c.server->ToString() : "none"));
        main->localVersion = c.local;
        main->serverVersion = c.server;
        EXPECT_EQ(GroupHelper::IsGroupVerLastest("DEFAULT_RES"), c.lastest);
        // PAINTING is set equal again in every round, because the round before left its server
        // version unknown. That way `same` depends on DEFAULT_RES alone.
        painting->localVersion = v105;
        painting->serverVersion = v105;
        EXPECT_EQ(GroupMainHelper::IsVerSameWithServer(), c.same);
        painting->serverVersion = none;
        EXPECT_FALSE(GroupMainHelper::IsVerSameWithServer());
    }
    EXPECT_FALSE(GroupHelper::IsGroupVerLastest("NOPE"));
    // This relies on the last case of the table, which left both of the group's versions unset.
    EXPECT_EQ(main->CurrentVersion(), System::Version(0, 0, 0)) << "both unknown";
    main->localVersion = v105;
    EXPECT_EQ(main->CurrentVersion(), *v105);
    main->serverVersion = v106;
    // With both known, the server's 1.0.6 is the answer over the local 1.0.5.
    EXPECT_EQ(main->CurrentVersion(), *v106);
}

TEST_F(CarvoskQueryTest, WithoutTheSecondMainGroupVersionsAreNeverTheSame) {
    Settings({{"DEFAULT_RES", Group("DEFAULT_RES")}});
    Wake();
    // The comparison needs both DEFAULT_RES and PAINTING; a missing group counts as a difference.
    EXPECT_FALSE(GroupMainHelper::IsVerSameWithServer());
}

}  // namespace
}  // namespace groups_test
