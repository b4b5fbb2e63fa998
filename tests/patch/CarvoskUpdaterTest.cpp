// The launch-update front of the concurrent downloader: its file lists from the groups, the CDN
// address it keeps and rotates, the lists that cannot be addressed, and the results it writes
// back into the groups, against a loopback CDN host.
#include <filesystem>

#include "host/patch/downloads/MultiFileDownloader.h"
#include "host/patch/updater/CarvoskUpdater.h"
#include "host/patch/updater/UpdaterTexts.h"
#include "tests/patch/GroupCheckFixture.h"

namespace groups_test {
namespace {

namespace fs = std::filesystem;
using DramSel::CarvoskRuntime::CarvoskUpdateInfo;
using DramSel::CarvoskRuntime::CarvoskUpdater;
using DramSel::CarvoskRuntime::HashFields;
using Velmorant::DownloadTool::AllFilesCallback;
using Velmorant::DownloadTool::DownloadFileInfo;
using Velmorant::DownloadTool::MultiFileDownloader;
using Velmorant::DownloadTool::SingleFileCallback;
using Entries = CarvoskUpdater::EntryList;
using Alls = std::vector<std::pair<bool, std::string>>;

// Drives CarvoskUpdater from the groups' update lists to saved bundles and back. The constructor
// ships version and hash files, wakes two groups and adds the downloader component. A test then
// serves files, fills the groups with Listed, sets the CDN address and starts a list; stepping
// frames lets the downloads finish, after which file states, remaining lists, version files and
// hash lines are checked. The updater is one shared instance that keeps its addresses and failure
// count between lists, so it is reset around every test.
class CarvoskUpdaterTest : public GroupCheckTest {
protected:
    CarvoskUpdaterTest() {
        // Without this, the addresses and the count of failed tries kept by an earlier test in the
        // same process would choose this test's base URL.
        CarvoskUpdater::ResetInstance();
        fs::create_directories(temp.path() + "/cdn/android/resource");  // served from the start
        Settings({{"DEFAULT_RES", Group("DEFAULT_RES", R"("packageHashFileName": "hash.txt",
                       "versionFileName": "version.txt")")},
                  {"PAINTING", Group("PAINTING", R"("prefix": "painting/",
                       "packageHashFileName": "hash-painting.txt",
                       "versionFileName": "version-painting.txt")")}});
        Packaged("version.txt", "1.0.3");
        Packaged("hash.txt", "");
        Packaged("version-painting.txt", "5");
        Packaged("hash-painting.txt", "");
        carvosk = Wake();
        defaults = carvosk->GetGroupMgr("DEFAULT_RES");
        painting = carvosk->GetGroupMgr("PAINTING");
        // No test hands this component to the updater, yet RunDownloads waits on it: the updater's
        // lists run through it.
        auto object = engine::SceneObject::Create("GameMain");
        downloader = object->AddComponent<MultiFileDownloader>();
    }
    // The shared instance would otherwise outlive the groups and the temporary directory it worked
    // with.
    ~CarvoskUpdaterTest() override { CarvoskUpdater::ResetInstance(); }

    static CarvoskUpdater& Updater() { return CarvoskUpdater::Inst(); }

    // A served file of these bytes; its group entry [path, size, md5].
    HashFields ServeFile(const std::string& path, const std::string& bytes) {
        const std::string md5 = engine::Md5Hex(bytes);
        // On the host a file is named by its md5 alone; the path matters only for the group and
        // for where the bundle is saved.
        temp.Write("cdn/android/resource/" + md5, bytes);
        return {path, std::to_string(bytes.size()), md5};
    }
    // The group is ready to download `entries`: its update list, each file's state, its
    // server version.
    static void Listed(const std::shared_ptr<DownloadMgr>& group, std::vector<HashFields> entries,
                       System::Version server) {
        // Each file needs its own state besides the list entry, since choosing files by path goes
        // by that state.
        for (const auto& entry : entries) {
            group->UpdateFileDownloadStates(entry[0], DownloadState::CheckToUpdate);
        }
        group->toUpdate = entries;
        // Both lists are filled because a launch reads toUpdate for its first group and
        // toDelAndUpdate for the later ones.
        group->toDelAndUpdate = entries;
        group->state = DownloadState::CheckToUpdate;
        // This server version is what ends up in the group's version file once its last file has
        // arrived.
        group->SetV(server, "$" + group->groupName());
    }
    AllFilesCallback Recorder(Alls& alls) {
        // The callback keeps only a pointer, so the caller's vector has to live until the list has
        // ended.
        Alls* out = &alls;
        return AllFilesCallback::FromFunctor(
            [out](bool success, const callbacks::NullableText& message) {
                out->emplace_back(success, message.str());
            },
            out);
    }
    std::string SavedBundle(const std::string& path) const {
        return data + "/AssetBundles/" + path;
    }
    // Downloads need frames to make progress, so each poll steps one. False means the downloader
    // was still busy when polling gave up.
    bool RunDownloads() {
        return engine::testing::PollUntil([this] { return !downloader->IsBusy(); },
                                          [] { engine::FrameLoop::Step(0.1f); });
    }

    Carvosk* carvosk = nullptr;
    std::shared_ptr<DownloadMgr> defaults, painting;
    MultiFileDownloader* downloader = nullptr;
};

TEST_F(CarvoskUpdaterTest, LaunchListsTakeTheFirstGroupsUpdateListAndTheOthersReplacements) {
    defaults->toUpdate = std::vector<HashFields>{{"a", "1", "m1"}, {"b", "2", "m2"}};
    // This list is shorter than toUpdate on purpose: "a" appears in the result only if the first
    // group is read from toUpdate.
    defaults->toDelAndUpdate = std::vector<HashFields>{{"b", "2", "m2"}};
    painting->toUpdate =
        std::vector<HashFields>{{"painting/x", "3", "m3"}, {"painting/y", "4", "m4"}};
    painting->toDelAndUpdate = std::vector<HashFields>{{"painting/y", "4", "m4"}};
    // The group's name is added to each entry as a fourth field, which later leads a finished file
    // back to its group.
    EXPECT_EQ(Updater().GetFileList(std::vector<std::shared_ptr<DownloadMgr>>{defaults, painting}),
              (Entries{{"a", "1", "m1", "DEFAULT_RES"},
                       {"b", "2", "m2", "DEFAULT_RES"},
                       {"painting/y", "4", "m4", "PAINTING"}}));
    painting->toDelAndUpdate.reset();
    // An absent replacement list gives no entries and no error. The false says that this is not
    // the first group.
    EXPECT_EQ(Updater().GetFileList(painting, false), Entries{});
    // Given names instead of groups, every group is read from toUpdate, so painting/x is back
    // although the replacement list is unset. The order is that of the names, and the unknown one
    // is logged and skipped.
    EXPECT_EQ(Updater().GetFileList(std::vector<std::string>{"PAINTING", "NOPE", "DEFAULT_RES"}),
              (Entries{{"painting/x", "3", "m3", "PAINTING"},
                       {"painting/y", "4", "m4", "PAINTING"},
                       {"a", "1", "m1", "DEFAULT_RES"},
                       {"b", "2", "m2", "DEFAULT_RES"}}));
    EXPECT_EQ(Count(std::string(updater_texts::kNoSuchGroup) + "NOPE"), 1u);
}

TEST_F(CarvoskUpdaterTest, NamedPathsGiveTheirEntriesOnceWhileTheyStillNeedDownloading) {
    defaults->toUpdate = std::vector<HashFields>{
        {"a", "1", "m1"}, {"b", "2", "m2"}, {"c", "3", "m3"}, {"d", "4", "m4"}};
    defaults->UpdateFileDownloadStates("a", DownloadState::CheckToUpdate);
    defaults->UpdateFileDownloadStates("b", DownloadState::UpdateFailure);
    defaults->UpdateFileDownloadStates("c", DownloadState::Updating);
    defaults->UpdateFileDownloadStates("d", DownloadState::UpdateSuccess);
    // Of the six paths, b (failed before) and a (not tried yet) remain, in the order asked for.
    // The second b is a repeat, c is already downloading, d is done and zzz is not in the list.
    EXPECT_EQ(Updater().GetFileList("DEFAULT_RES", {"b", "a", "b", "c", "d", "zzz"}),
              (Entries{{"b", "2", "m2", "DEFAULT_RES"}, {"a", "1", "m1", "DEFAULT_RES"}}));

    painting->toUpdate = std::vector<HashFields>{{"painting/x", "3", "m3"}};
    painting->UpdateFileDownloadStates("painting/x", DownloadState::CheckToUpdate);
    CarvoskUpdateInfo info;
    info.AddGroup("PAINTING", {"painting/x"});
    info.AddGroup("DEFAULT_RES", {"a"});
    info.AddGroup("NOPE", {"a"});
    // A group can be added only once; a second call throws even with no paths, and the first entry
    // stays as it was.
    EXPECT_THROW(info.AddGroup("PAINTING", {}), engine::ArgumentError);
    // The unknown group NOPE adds nothing, and the groups come out in the order they were added.
    EXPECT_EQ(Updater().GetFileList(info),
              (Entries{{"painting/x", "3", "m3", "PAINTING"}, {"a", "1", "m1", "DEFAULT_RES"}}));
    EXPECT_EQ(Updater().GetFileList(CarvoskUpdateInfo{}), Entries{});
}

TEST_F(CarvoskUpdaterTest, TheFirstGroupsAddressesAreKeptAndRotatedAfterFailedLists) {
    carvosk->SetCdnUrlList({"http://h/res", "http://h/res/", "http://g/"});
    // Passing true makes the updater keep this group's CDN addresses, which CreateListInfo later
    // builds base URLs from.
    Updater().GetFileList(defaults, true);
    carvosk->SetCdnUrlList({"http://other/"});
    // The groups now hold the new address, but the updater already has a list, so this call must
    // not replace it.
    Updater().GetFileList(painting, true);
    ASSERT_TRUE(Updater()._cdnList);
    EXPECT_EQ(*Updater()._cdnList,
              (std::vector<std::string>{"http://h/res", "http://h/res/", "http://g/"}));
    const std::vector<std::string> bases = {
        "http://h/android/resource", "http://h/res/android/resource", "http://g/android/resource",
        "http://h/android/resource"};
    // The address is picked by the failure count modulo the number of addresses: tries 0, 1 and 2
    // take the three in turn, and 3 wraps round to the first.
    for (int tries = 0; tries < 4; ++tries) {
        Updater()._tryCount = tries;
        EXPECT_EQ(Updater().CreateListInfo("L", {}, {}, {}, {})->_baseUrl, bases[tries]);
    }
    EXPECT_EQ(Updater().CreateListInfo("L", {}, {}, {}, {})->_saveDir, data + "/AssetBundles");
}

TEST_F(CarvoskUpdaterTest, AListWithoutAUsableAddressFailsWithoutARequest) {
    // The host runs only so that Requests() can show that nothing reached it.
    StartCdn(1);
    for (const std::vector<std::string>& addresses :
         {std::vector<std::string>{}, std::vector<std::string>{""}}) {
        SCOPED_TRACE(addresses.size());
        // The addresses kept in the first round would otherwise be used again in the second, and
        // the count would not start from 0.
        CarvoskUpdater::ResetInstance();
        carvosk->SetCdnUrlList(addresses);
        Listed(defaults, {ServeFile("a", "a")}, System::Version(1, 0, 5));
        messages.clear();
        Alls alls;
        Updater().StartLaunchUpdate({defaults}, {}, Recorder(alls), {});
        // The result is already there before any frame is stepped: the callback runs inside
        // StartLaunchUpdate.
        ASSERT_EQ(alls.size(), 1u);
        EXPECT_FALSE(alls[0].first);
        EXPECT_EQ(alls[0].second, addresses.empty() ? std::string(updater_texts::kNoCdnAddress)
                                                    : std::string(updater_texts::kBadCdnAddress));
        // A list that never started still counts as a failed try, so the next one moves to the
        // next address.
        EXPECT_EQ(Updater()._tryCount, 1);
        EXPECT_TRUE(Logs("update file end,result:False"));
        EXPECT_FALSE(downloader->IsBusy());
        EXPECT_EQ(Requests(), 0u);
    }
}

TEST_F(CarvoskUpdaterTest, ResultsFlowBackIntoTheGroups) {
    StartCdn(1);
    carvosk->SetCdnUrlList({cdn->baseUrl(0)});
    const HashFields one = ServeFile("ui/one", "one bytes");
    const HashFields two = ServeFile("ui/two", "two bytes");
    // This entry is well formed, with the right size and md5 for its text, but no such file is on
    // the host yet, so its download ends in a 404.
    const HashFields three = {"ui/three", "17", engine::Md5Hex("three, not served")};
    const HashFields picture = ServeFile("painting/p", "picture");
    Listed(defaults, {one, two, three}, System::Version(1, 0, 5));
    Listed(painting, {picture}, System::Version(0, 0, 7));

    Alls alls;
    std::vector<std::string> perFile;
    auto single = SingleFileCallback::FromFunctor(
        [&perFile](bool success, std::shared_ptr<DownloadFileInfo> file,
                   const callbacks::NullableText& message) {
            perFile.push_back((success ? "+" : "-") + file->shortPath + " " + message.str());
        },
        &perFile);
    Updater().StartLaunchUpdate({defaults, painting}, single, Recorder(alls), {});
    ASSERT_TRUE(RunDownloads());
    // The per-file callback is called for successes and failures alike: three files arrive and one
    // fails.
    EXPECT_EQ(perFile.size(), 4u);
    EXPECT_EQ(alls,
              (Alls{{false, "LaunchUpdate list 4 files download finished. 1 files failed."}}));
    EXPECT_TRUE(Logs("update file end,result:False"));
    EXPECT_EQ(Updater()._tryCount, 1);
    // The host's base URL ends in a slash, so the resource folder can be appended directly.
    const std::string threeUrl = cdn->baseUrl(0) + "android/resource/" + three[2];
    EXPECT_EQ(StartingWith("update ui/three fail:"),
              std::vector<std::string>{"update ui/three fail:" + threeUrl +
                                       " msg:HTTP/1.1 404 Not Found"});
    EXPECT_EQ(defaults->FileDownloadState("ui/one"), DownloadState::UpdateSuccess);
    EXPECT_EQ(defaults->FileDownloadState("ui/three"), DownloadState::UpdateFailure);
    // Files that arrived leave the update list and the failed one stays, so a later launch asks
    // only for what is missing.
    EXPECT_EQ(*defaults->toUpdate, std::vector<HashFields>{three});
    // The version file waits until the group's list is empty. Written earlier, it would claim
    // version 1.0.5 while ui/three is still missing.
    EXPECT_FALSE(Exists(DataPath("version.txt")));
    // The painting group's only file arrived: its version file is written.
    EXPECT_EQ(painting->FileDownloadState("painting/p"), DownloadState::UpdateSuccess);
    EXPECT_EQ(Read(DataPath("version-painting.txt")), "0.0.7");
    // A hash line is path, size and md5; "picture" has 7 bytes.
    EXPECT_EQ(Read(DataPath("hash-painting.txt")), "painting/p,7," + picture[2] + "\n");
    // Every group's writer is closed, so the lines are on disk.
    EXPECT_FALSE(defaults->_cachedStreamWriter);
    EXPECT_FALSE(painting->_cachedStreamWriter);
    const std::string lines = Read(DataPath("hash.txt"));
    // The lines are searched for one by one because concurrent downloads may finish in either
    // order.
    EXPECT_NE(lines.find("ui/one,9," + one[2] + "\n"), std::string::npos);
    EXPECT_NE(lines.find("ui/two,9," + two[2] + "\n"), std::string::npos);
    EXPECT_EQ(Read(SavedBundle("ui/one")), "one bytes");

    // Served now; the next list takes what is left and succeeds.
    temp.Write("cdn/android/resource/" + three[2], "three, not served");
    alls.clear();
    // The failure count is 1 here, but with one address 1 modulo 1 is 0, so the same host is asked
    // again.
    Updater().StartLaunchUpdate({defaults}, {}, Recorder(alls), {});
    ASSERT_TRUE(RunDownloads());
    EXPECT_EQ(alls, (Alls{{true, ""}}));
    EXPECT_TRUE(Logs("update file end,result:True"));
    // A successful list sets the count back to 0, which returns later lists to the first address.
    EXPECT_EQ(Updater()._tryCount, 0);
    EXPECT_TRUE(defaults->toUpdate->empty());
    EXPECT_EQ(Read(DataPath("version.txt")), "1.0.5");
}

TEST_F(CarvoskUpdaterTest, AnEmptyListNamedAfterAGroupWritesItsVersionAndPathsFindTheirGroup) {
    StartCdn(1);
    carvosk->SetCdnUrlList({cdn->baseUrl(0)});
    Listed(painting, {}, System::Version(0, 0, 9));
    // The returned entries are not used. The call is needed because it makes the updater keep the
    // addresses that CreateListInfo works from.
    Updater().GetFileList(painting, true);
    Alls alls;
    // With nothing to download the list ends inside this call, so no frames are run. Its name then
    // matters: it picks the group whose version is written.
    Updater().StartUpdate(Updater().CreateListInfo("PAINTING", {}, {}, Recorder(alls), {}));
    EXPECT_EQ(alls, (Alls{{true, ""}}));
    EXPECT_EQ(Read(DataPath("version-painting.txt")), "0.0.9");

    // An entry without a group name belongs to the group its path names.
    const HashFields picture = ServeFile("painting/q", "q bytes");
    painting->toUpdate = std::vector<HashFields>{picture};
    alls.clear();
    // "Untagged" is no group's name and the entry has only three fields, so the prefix "painting/"
    // is all that leads to the group.
    Updater().StartUpdate(Updater().CreateListInfo("Untagged", {picture}, {}, Recorder(alls), {}));
    ASSERT_TRUE(RunDownloads());
    EXPECT_EQ(alls, (Alls{{true, ""}}));
    EXPECT_EQ(painting->FileDownloadState("painting/q"), DownloadState::UpdateSuccess);
    EXPECT_TRUE(painting->toUpdate->empty());
}

TEST_F(CarvoskUpdaterTest, ACancelledListCountsOneFailedAttempt) {
    const HashFields big = ServeFile("ui/big", std::string(5000, 'b'));
    loopback::CdnFaultRule hold;
    hold.fault = loopback::CdnFault::Parse("hold 100");
    StartCdn(1, {hold});
    carvosk->SetCdnUrlList({cdn->baseUrl(0)});
    Listed(defaults, {big}, System::Version(1, 0, 5));
    Alls alls;
    Updater().StartLaunchUpdate({defaults}, {}, Recorder(alls), {});
    // Waiting until the host holds the request makes sure that the cancel meets a download under
    // way, not one that is finished or not yet sent.
    ASSERT_TRUE(cdn->WaitForHeld(1));
    EXPECT_TRUE(Updater().IsBusy());
    Updater().Cancel();
    EXPECT_FALSE(Updater().IsBusy());
    // The updater is idle right after Cancel, but the file's failed state arrives only in later
    // frames, hence the polling.
    ASSERT_TRUE(engine::testing::PollUntil(
        [&] { return defaults->FileDownloadState("ui/big") == DownloadState::UpdateFailure; },
        [] { engine::FrameLoop::Step(0.1f); }));
    EXPECT_EQ(alls, (Alls{{false, "LaunchUpdate list 1 files download finished. user cancel."}}));
    EXPECT_EQ(Updater()._tryCount, 1);
    // The end of the list must be handled once, even though the cancel and the aborted file's own
    // result both lead to it.
    EXPECT_EQ(Count("update file end,result:False"), 1u);
}

}  // namespace
}  // namespace groups_test
