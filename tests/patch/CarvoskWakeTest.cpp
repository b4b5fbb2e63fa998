// Waking the update system's instance: the singleton rule, the groups made from the JSON
// settings assets, their CDN arrays, the main list, and the settings errors that fail the wake.
#include <gtest/gtest.h>

#include "host/patch/groups/DependenceList.h"
#include "host/patch/groups/GroupTexts.h"
#include "host/patch/groups/SaveData.h"
#include "host/patch/groups/SettingsAssetReader.h"
#include "host/patch/groups/VirtualPackData.h"
#include "platform/core/Transform.h"
#include "tests/patch/GroupsFixture.h"

namespace groups_test {
namespace {

using DramSel::CarvoskRuntime::GroupSettingsError;
using DramSel::CarvoskRuntime::SaveData;
using DramSel::CarvoskRuntime::VirtualPackData;

// Wakes Carvosk on settings written as resource files and checks what the wake builds or how it
// fails. CKCaches/SaveData names the group assets; each of them becomes a child object with a
// DownloadMgr, its settings data, a checker and its own copy of the CDN list, and the main list is
// then chosen by flag and stored preference. All of this is read during Wake, so settings and
// preferences must be written first; a preference changed later counts only after
// BuildMajorGroups. A failed wake leaves no instance and keeps its reason in wakeFailure.
class CarvoskWakeTest : public GroupsTest {};

TEST_F(CarvoskWakeTest, ASecondInstanceWarnsAndCreatesNoGroups) {
    Settings({{"DEFAULT_RES", Group("DEFAULT_RES")}});
    Carvosk* first = Wake();
    ASSERT_EQ(Carvosk::Inst(), first);
    // Cleared so that the warning checked below can come only from the second wake.
    messages.clear();
    // Wake returns the component it made even when that one does not become the instance, so its
    // state can still be looked at.
    Carvosk* second = Wake("Other");
    EXPECT_EQ(Carvosk::Inst(), first);
    EXPECT_EQ(Logged(engine::LogType::Warning), std::vector<std::string>{group_texts::kSingleton});
    // The rejected instance has an empty list, not a null one, so the pointer can be followed
    // without a check.
    EXPECT_TRUE(second->GetAllGroups()->empty());
    // No child objects either: the second wake stops before it reads the settings that gave the
    // first its group.
    EXPECT_EQ(second->transform()->childCount(), 0);
    EXPECT_EQ(first->GetAllGroups()->size(), 1u);
}

TEST_F(CarvoskWakeTest, EditorPathsLoseTheirExtensionAndTheResourcesFolder) {
    Resource("Packs/MAP.asset", Group("MAP"));
    Resource("Packs/CV.asset", Group("CV"));
    // The dot in the folder name is the trap: cutting at the last dot of the whole path would turn
    // "Packs.v2/L2D" into "Packs", and the group would not be found.
    Resource("Packs.v2/L2D.asset", Group("L2D"));
    // Written by hand because the exact form of the paths is what is tested:
    // "Assets/Resources/Packs/MAP.asset" has to become "Packs/MAP".
    Resource("CKCaches/SaveData.asset",
             R"({"packDataPathArr": ["Assets/Resources/Packs/MAP.asset",
                                      "Assets/Resources/Packs/CV",
                                      "Assets/Resources/Packs.v2/L2D"]})");
    Carvosk* updater = Wake();
    ASSERT_NE(updater, nullptr);
    // The first has an extension; the others have none (a "." in a folder is no extension).
    for (const char* path : {"Packs/MAP", "Packs/CV", "Packs.v2/L2D"}) {
        EXPECT_TRUE(Logs(group_texts::kCreateDownloadMgr + std::string(path))) << path;
    }
    // The wake loads every listed group or fails, so three groups also prove that all three
    // shortened paths led to an asset.
    ASSERT_EQ(updater->GetAllGroups()->size(), 3u);
    EXPECT_EQ(updater->GetAllGroups()->at(2)->groupName(), "L2D");
}

TEST_F(CarvoskWakeTest, GroupsAreChildObjectsInSettingsOrderWithTheirFileNames) {
    // "unknownMember" must be passed over: settings may hold members that the reader does not
    // know.
    Settings({{"DEFAULT_RES", Group("DEFAULT_RES", R"("packageHashFileName": "hashes.csv",
                                                      "versionFileName": "version.txt",
                                                      "unknownMember": 5)")},
              {"PAINTING", Group("PAINTING", R"("isMajorRes": false, "prefix": "painting/",
                                                  "packageHashFileName": "painting.csv")")},
              {"Bare", "{}"}});
    Carvosk* updater = Wake();
    ASSERT_NE(updater, nullptr);
    engine::Transform* root = updater->transform();
    ASSERT_EQ(root->childCount(), 3);
    const auto& all = *updater->GetAllGroups();
    ASSERT_EQ(all.size(), 3u);
    // The object's name comes from the group name inside the asset, not from the asset's file
    // name.
    const char* names[] = {"DEFAULT_RES", "PAINTING", "DEFAULT_RES"};  // "Bare" takes the default
    for (int i = 0; i < 3; ++i) {
        engine::SceneObject* child = root->GetChild(i)->sceneObject();
        EXPECT_EQ(child->name(), names[i]);
        // The list and the scene object refer to one and the same DownloadMgr; the shared pointer
        // does not hold a copy.
        EXPECT_EQ(child->GetComponent<DownloadMgr>(), all[i].get());
        ASSERT_NE(all[i]->checker, nullptr);
        EXPECT_EQ(all[i]->checker->groupName(), names[i]);
    }
    EXPECT_EQ(all[0]->localHashFile, "hashes.csv");
    EXPECT_EQ(all[0]->localVersionFile, "version.txt");
    EXPECT_EQ(all[0]->cachedHashPath, DataPath("hashes.csv"));
    EXPECT_EQ(all[1]->cachedHashPath, DataPath("painting.csv"));
    // A file name absent from the settings stays unset, which keeps it apart from a name that was
    // given.
    EXPECT_EQ(all[1]->localVersionFile, std::nullopt);
    // Absent members: their defaults, and none for the file names.
    const VirtualPackData& bare = *all[2]->GroupData();
    EXPECT_TRUE(bare.isMajorRes);
    EXPECT_EQ(bare.prefix, "");
    EXPECT_EQ(bare.hashName, "hash");
    EXPECT_EQ(bare.hashNamePrefix, std::nullopt);
    EXPECT_EQ(bare.checkFileArr, std::nullopt);
    // With no hash file name there is no path to build, and NeedD below is false for want of file
    // names to look for.
    EXPECT_EQ(all[2]->cachedHashPath, std::nullopt);
    EXPECT_FALSE(all[2]->NeedD());
    EXPECT_EQ(all[2]->CurrentVersion(), System::Version(0, 0, 0));
    EXPECT_EQ(all[2]->state, DramSel::CarvoskRuntime::DownloadState::None);
    EXPECT_EQ(all[2]->maxRetryTimes, 4);
}

TEST_F(CarvoskWakeTest, WithoutACdnListEveryGroupStartsWithOneEmptyAddress) {
    Settings({{"DEFAULT_RES", Group("DEFAULT_RES")}, {"PAINTING", Group("PAINTING")}});
    Carvosk* updater = Wake();
    for (const auto& group : *updater->GetAllGroups()) {
        // Even without configured addresses the array exists and has one element, so reading the
        // current line's address does not run into a null or empty array.
        ASSERT_NE(group->cdnURLArr, nullptr);
        EXPECT_EQ(*group->cdnURLArr, std::vector<std::string>{""});
    }
    EXPECT_EQ(updater->GetCdnUrlList(), std::vector<std::string>{""});
}

TEST_F(CarvoskWakeTest, EveryGroupHasItsOwnCopyOfTheCdnList) {
    const std::vector<std::string> list{"http://a.test/", "http://b.test/"};
    Settings({{"DEFAULT_RES", Group("DEFAULT_RES")}, {"PAINTING", Group("PAINTING")}},
             R"("cdnUrlList": ["http://a.test/", "http://b.test/"])");
    Carvosk* updater = Wake();
    const auto& all = *updater->GetAllGroups();
    // The pointers are compared, not the contents: a shared array would let a change in one group
    // show up in another.
    EXPECT_NE(all[0]->cdnURLArr, all[1]->cdnURLArr);
    (*all[0]->cdnURLArr)[0] = "http://changed.test/";
    EXPECT_EQ(*all[1]->cdnURLArr, list);
    // The list read from the settings is kept apart from the groups' arrays, so the change made to
    // the first group does not reach it.
    EXPECT_EQ(updater->GetOriginalCdnUrlList(), list);
    // The list handed out is a copy of the first group's array.
    auto copy = updater->GetCdnUrlList();
    EXPECT_EQ(copy[0], "http://changed.test/");
    copy[1] = "x";
    EXPECT_EQ((*all[0]->cdnURLArr)[1], "http://b.test/");

    // A new list: logged address by address, an equal but separate array for every group, the
    // line index kept, and the package's list untouched.
    all[1]->_currentLine = 3;
    messages.clear();
    const std::vector<std::string> served{"http://127.0.0.1:1/", "http://127.0.0.1:2/"};
    updater->SetCdnUrlList(served);
    // Each address is logged once for the whole call; logging per group would give four lines
    // here.
    EXPECT_EQ(Infos(), served);
    EXPECT_EQ(*all[0]->cdnURLArr, served);
    EXPECT_EQ(*all[1]->cdnURLArr, served);
    EXPECT_NE(all[0]->cdnURLArr, all[1]->cdnURLArr);
    EXPECT_EQ(all[1]->_currentLine, 3);
    EXPECT_EQ(updater->GetOriginalCdnUrlList(), list);
}

TEST_F(CarvoskWakeTest, TheListsAreTheLists) {
    Settings({{"DEFAULT_RES", Group("DEFAULT_RES")}});
    Carvosk* updater = Wake();
    // The getters hand out the updater's own lists, so whoever changes one changes the updater.
    const auto all = updater->GetAllGroups();
    EXPECT_EQ(all.get(), updater->_allDownloadGroups.get());
    EXPECT_EQ(updater->GetMajorGroups().get(), updater->_majorDownloadGroups.get());
    // Adding the one group a second time is enough: the updater's next answer has size 2 because
    // it is the same list.
    all->push_back(all->front());
    EXPECT_EQ(updater->GetAllGroups()->size(), 2u);
}

// One way for the settings to be wrong: the files to write, and the pieces of text that must all
// appear in the failure.
struct SettingsFault {
    const char* what;
    std::vector<std::pair<std::string, std::string>> resources;  // path -> content
    std::vector<std::string> named;                              // in the failure's text
};

TEST_F(CarvoskWakeTest, SettingsFaultsFailTheWakeNamingTheAssetAndMember) {
    const std::string list = R"({"packDataPathArr": ["Assets/Resources/Groups/A.asset",
                                                     "Assets/Resources/Groups/B.asset"]})";
    // The last case writes no Groups/B, yet its failure must name Groups/A: the assets are read in
    // the listed order and the first fault ends the wake.
    const SettingsFault faults[] = {
        {"no SaveData", {}, {"CKCaches/SaveData", "missing"}},
        {"SaveData no JSON", {{"CKCaches/SaveData.asset", "{nope"}}, {"CKCaches/SaveData", "JSON"}},
        {"SaveData no object", {{"CKCaches/SaveData.asset", "[]"}}, {"CKCaches/SaveData"}},
        {"a listed group missing",
         {{"CKCaches/SaveData.asset", list}, {"Groups/A.asset", Group("A")}},
         {"Groups/B", "missing"}},
        {"a list of the wrong type",
         {{"CKCaches/SaveData.asset", R"({"packDataPathArr": [], "cdnUrlList": "http://x/"})"}},
         {"CKCaches/SaveData", "\"cdnUrlList\""}},
        {"a list element of the wrong type",
         {{"CKCaches/SaveData.asset", R"({"packDataPathArr": [7]})"}},
         {"CKCaches/SaveData", "\"packDataPathArr\""}},
        {"a flag of the wrong type",
         {{"CKCaches/SaveData.asset", list},
          {"Groups/A.asset", Group("A")},
          {"Groups/B.asset", Group("B", R"("isMajorRes": "yes")")}},
         {"Groups/B", "\"isMajorRes\""}},
        {"a file name of the wrong type",
         {{"CKCaches/SaveData.asset", list},
          {"Groups/A.asset", Group("A", R"("versionFileName": 3)")}},
         {"Groups/A", "\"versionFileName\""}},
    };
    for (const SettingsFault& fault : faults) {
        SCOPED_TRACE(fault.what);
        // Each round starts from nothing. The files go too, because a Groups/B left from an
        // earlier case would hide the one where it is missing.
        engine::Runtime::Reset();
        std::filesystem::remove_all(temp.path() + "/pkg/resources/CKCaches");
        std::filesystem::remove_all(temp.path() + "/pkg/resources/Groups");
        for (const auto& [path, content] : fault.resources) {
            Resource(path, content);
        }
        // Comes after the files are written and before the wake, so that the new runtime meets
        // only this case's resources.
        Fresh();
        messages.clear();
        // The component is returned although its wake fails, which makes the checks on its
        // children and list possible.
        Carvosk* updater = Wake();
        EXPECT_EQ(Carvosk::Inst(), nullptr);
        // An assertion, since the lines below read the text and must not run without one.
        ASSERT_TRUE(Carvosk::wakeFailure().has_value());
        for (const std::string& name : fault.named) {
            EXPECT_NE(Carvosk::wakeFailure()->find(name), std::string::npos)
                << *Carvosk::wakeFailure();
        }
        const auto exceptions = Logged(engine::LogType::Exception);
        // The fault is reported exactly once, and the logged exception carries the same text as
        // wakeFailure.
        ASSERT_EQ(exceptions.size(), 1u);
        EXPECT_NE(exceptions[0].find(*Carvosk::wakeFailure()), std::string::npos) << exceptions[0];
        EXPECT_EQ(updater->transform()->childCount(), 0) << "no group outlives a failed wake";
        EXPECT_TRUE(updater->GetAllGroups()->empty());
        // A failed wake must not leave itself registered for the cache wipe either.
        EXPECT_FALSE(DebugMgrCacheWipe::HasSlot());
    }
}

TEST_F(CarvoskWakeTest, TheDependenceListIsLoadableAndReadByNothing) {
    Resource("CKCaches/Deps.asset", R"({"dependenceList": ["a", "b"]})");
    EXPECT_EQ(DramSel::CarvoskRuntime::DependenceList::Load("CKCaches/Deps").dependenceList,
              (std::vector<std::string>{"a", "b"}));
    Resource("CKCaches/Bad.asset", R"({"dependenceList": {"a": 1}})");
    // Called directly, the loader throws to its caller; it is the wake that turns such an error
    // into a stored failure. An object is refused where a list of names is expected.
    EXPECT_THROW(DramSel::CarvoskRuntime::DependenceList::Load("CKCaches/Bad"), GroupSettingsError);
}

TEST_F(CarvoskWakeTest, AStoredFullPreferenceMakesAGroupMain) {
    // Stored before the wake, because the main list is built there. 2 is the full preference and 1
    // the minimal one, so of these two optional groups only MAP is promoted.
    engine::Preferences::Shared().SetInt("Group_Download_Prefs_MAP", 2);
    engine::Preferences::Shared().SetInt("Group_Download_Prefs_CV", 1);
    Settings({{"DEFAULT_RES", Group("DEFAULT_RES")},
              {"MAP", Group("MAP", R"("isMajorRes": false)")},
              {"CV", Group("CV", R"("isMajorRes": false)")}});
    Carvosk* updater = Wake();
    auto names = [](const Carvosk::GroupList& list) {
        std::vector<std::string> result;
        for (const auto& group : list) {
            result.push_back(group->groupName());
        }
        return result;
    };
    EXPECT_EQ(names(*updater->GetMajorGroups()), (std::vector<std::string>{"DEFAULT_RES", "MAP"}));
    EXPECT_TRUE(Logs(group_texts::kAddMajorGroup + std::string("MAP")));
    EXPECT_FALSE(Logs(group_texts::kAddMajorGroup + std::string("CV")));

    // Holding the old list keeps it alive, so the new one cannot reuse its address and the
    // comparison of pointers below means something.
    const auto before = updater->GetMajorGroups();
    // Changing the stored value does nothing to the main list by itself; it has to be rebuilt.
    engine::Preferences::Shared().SetInt("Group_Download_Prefs_CV", 2);
    messages.clear();
    updater->BuildMajorGroups();
    EXPECT_EQ(names(*updater->GetMajorGroups()),
              (std::vector<std::string>{"DEFAULT_RES", "MAP", "CV"}));
    // All three groups are logged again, not CV alone: the list is built from the start, not added
    // to.
    EXPECT_EQ(Infos(),
              (std::vector<std::string>{group_texts::kAddMajorGroup + std::string("DEFAULT_RES"),
                                        group_texts::kAddMajorGroup + std::string("MAP"),
                                        group_texts::kAddMajorGroup + std::string("CV")}));
    EXPECT_NE(updater->GetMajorGroups().get(), before.get()) << "a new list";
    // The old list still has DEFAULT_RES and MAP only, so a caller that keeps the pointer across a
    // rebuild goes on seeing the earlier choice.
    EXPECT_EQ(before->size(), 2u);
}

}  // namespace
}  // namespace groups_test
