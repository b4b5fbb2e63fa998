// The group check against loopback CDN hosts: the version compare, the hash-list fetch with its
// retries across the hosts, the compare's effects on the data folder, the retry rule and the CDN
// base.
#include <filesystem>

#include "tests/patch/GroupCheckFixture.h"

namespace groups_test {
namespace {

namespace fs = std::filesystem;
using System::Version;

// Drives a group's check against loopback hosts and reads the result from its state and error
// code, the hosts' request log and the logged messages. StartCheck hands over addresses, server
// version and list entry before it calls CheckD, and RunCheck then steps frames until the state
// leaves Checking. A failing step is tried five times before the check gives up: code 1 stands for
// the version compare, 2 for the fetch, 3 for reading, comparing or rewriting the lists. Failures
// with code 1 or 2 advance `_currentLine`, which picks the host modulo their number, while code 3
// stays on its host. Other tests call single methods such as OnError or GetCurrentServer directly.
constexpr const char* kEntry = "$DEFAULT_RES$1$2$3";
// Logged in front of the resolved base each time a host is picked, so it shows the order of hosts
// even when none of them receives a request.
const std::string kLine = "最后选择的CDN地址：";

TEST_F(GroupCheckTest, TheVersionsDecideTheUpdateTypeAndWhetherTheListIsFetched) {
    // `local` is the version the group settles on from its shipped and cached files, and `fetched`
    // says whether the CDN must see a request.
    struct Case {
        std::string group, shipped;
        std::optional<std::string> cached;
        std::string server;
        UpdateType type;
        std::string local;
        bool fetched;
    };
    // The newer of the shipped and cached versions counts as local: 1.2.3 with cached 1.2.9 gives
    // 1.2.9, but 1.3.0 with cached 1.2.9 gives 1.3.0. An unreadable "abc" leaves the shipped
    // 1.2.3; server 1.2.5 then gives ERROR, while 1.3.0 still gives FORCE_REINSTALL. A one-number
    // version fills the last place, so "7" is 0.0.7.
    const std::vector<Case> cases = {
        {"DEFAULT_RES", "1.2.3", std::nullopt, "1.2.3", UpdateType::SAME_WITH_SERVER, "1.2.3",
         true},
        {"DEFAULT_RES", "1.2.3", "1.2.9", "1.3.0", UpdateType::FORCE_REINSTALL, "1.2.9", false},
        {"DEFAULT_RES", "1.3.0", "1.2.9", "1.3.0", UpdateType::SAME_WITH_SERVER, "1.3.0", true},
        {"DEFAULT_RES", "1.3.0", "1.2.9", "1.3.2", UpdateType::FORCE_COVER, "1.3.0", true},
        {"DEFAULT_RES", "1.2.3", "abc", "1.2.5", UpdateType::ERROR, "1.2.3", false},
        {"DEFAULT_RES", "1.2.3", "abc", "1.3.0", UpdateType::FORCE_REINSTALL, "1.2.3", false},
        {"PAINTING", "7", std::nullopt, "0.0.9", UpdateType::NORMAL, "0.0.7", true},
        {"PAINTING", "9", std::nullopt, "0.0.7", UpdateType::BIGGER_THAN_SERVER, "0.0.9", false},
    };
    Served(kEntry, HashLine("a", "a") + "\n");
    StartCdn(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shipped + " / " + c.cached.value_or("none") + " / " + c.server);
        // Each case starts from an empty data folder and message list; otherwise a cached version
        // or a log line of the case before would decide this one. The CDN keeps running across the
        // cases.
        engine::Runtime::Reset();
        fs::remove_all(data);
        fs::create_directories(data);
        messages.clear();
        DownloadMgr* group = MakeGroup(c.group, c.shipped, "");
        if (c.cached) {
            CachedVersion(group, *c.cached);
        }
        group->SetV(Version::Parse(c.server), kEntry);
        EXPECT_EQ(group->CheckUpdateType(), c.type);
        EXPECT_EQ(group->localVersion->ToString(), c.local);
        // Only the case that ends at 1.2.9 has a cached version above the shipped one, so the
        // expected local version also tells whether this message is due.
        EXPECT_EQ(Logs("CheckUpdateType : cacheVersion > localVersion."), c.local == "1.2.9");

        Addresses(group, Bases());
        // The request log grows over all cases, so only the difference belongs to this one.
        const size_t before = Requests();
        group->CheckD();
        ASSERT_TRUE(RunCheck(group));
        EXPECT_EQ(Requests() > before, c.fetched);
        EXPECT_TRUE(Logs(c.group +
                         " DoCheckD --> update type : " + DownloadMgrBase::UpdateTypeName(c.type)));
        // These two types end the check without a hash list: there is nothing to compare once the
        // package must be reinstalled or the local version is ahead.
        if (c.type == UpdateType::FORCE_REINSTALL || c.type == UpdateType::BIGGER_THAN_SERVER) {
            EXPECT_EQ(group->state, DownloadState::CheckOver);
        }
    }
}

// The version step comes before the fetch, so no host is asked. Each failure still advances the
// line, which is why it ends at 5 although the CDN was never used.
TEST_F(GroupCheckTest, AnUnreadableShippedVersionFailsWithCodeOneAfterFiveAttempts) {
    StartCdn(1);
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "not a version");
    StartCheck(group, Bases(), Version(1, 2, 3), kEntry);
    ASSERT_TRUE(RunCheck(group));
    EXPECT_EQ(group->state, DownloadState::CheckFailure);
    EXPECT_EQ(group->errorCode, 1);
    EXPECT_EQ(group->_currentLine, 5);
    EXPECT_EQ(Count("check version."), 5u);
    EXPECT_EQ(Requests(), 0u);
}

TEST_F(GroupCheckTest, FailedFetchesRotateAcrossTheHostsThenFailWithCodeTwo) {
    StartCdn(3);  // nothing served: every host answers 404
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3");
    StartCheck(group, Bases(), Version(1, 2, 3), kEntry);
    ASSERT_TRUE(RunCheck(group));
    EXPECT_EQ(group->state, DownloadState::CheckFailure);
    EXPECT_EQ(group->errorCode, 2);
    EXPECT_EQ(RequestHosts(), (std::vector<size_t>{0, 1, 2, 0, 1}));
    EXPECT_EQ(cdn->log()[0].target, "/android/hash/" + std::string(kEntry));
    std::vector<std::string> attempts;
    // The message shows the running line number, not the host index, so it goes up to 4 without
    // wrapping.
    for (int line = 0; line < 5; ++line) {
        attempts.push_back("download[" + std::to_string(line) + "]: " + kEntry);
    }
    EXPECT_EQ(StartingWith("download["), attempts);

    // CheckFailure is a state from which CheckD may start again. The new round begins at host 0
    // with five fresh attempts; had the line stayed at 5, host 2 would come first.
    group->CheckD();
    EXPECT_EQ(group->state, DownloadState::Checking);
    ASSERT_TRUE(RunCheck(group));
    EXPECT_EQ(RequestHosts(), (std::vector<size_t>{0, 1, 2, 0, 1, 0, 1, 2, 0, 1}));
}

TEST_F(GroupCheckTest, HostsWithoutAListenerRotateTheSameWay) {
    StartCdn(3);
    // The addresses are taken while the hosts run, and are then used after nothing listens there
    // any more.
    const std::vector<std::string> bases = Bases();
    cdn->Stop();
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3");
    StartCheck(group, bases, Version(1, 2, 3), kEntry);
    ASSERT_TRUE(RunCheck(group));
    EXPECT_EQ(group->errorCode, 2);
    std::vector<std::string> expected;
    // A refused connection leaves no entry in a host's log, so the order is read from the logged
    // bases instead.
    for (const size_t line : {0, 1, 2, 0, 1}) {
        expected.push_back(kLine + bases[line] + "android");
    }
    EXPECT_EQ(StartingWith(kLine), expected);
}

TEST_F(GroupCheckTest, AHostDownMovesTheNextAttemptToTheNextHost) {
    Served(kEntry, HashLine("a", "a") + "\n");
    StartCdn(2);
    cdn->StopHost(0);
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3");
    StartCheck(group, Bases(), Version(1, 2, 3), kEntry);
    ASSERT_TRUE(RunCheck(group));
    EXPECT_EQ(group->state, DownloadState::CheckToUpdate);
    EXPECT_EQ(group->_currentLine, 1);
    // The stopped host logs nothing, so the only request seen is the second attempt, on host 1.
    EXPECT_EQ(RequestHosts(), (std::vector<size_t>{1}));
    // A retry repeats the whole check from the version compare, not just the fetch: one failed and
    // one good attempt make two messages.
    EXPECT_EQ(Count("check version."), 2u);
}

TEST_F(GroupCheckTest, AMalformedServerListIsFetchedFiveTimesFromOneHostThenCodeThree) {
    // Two fields where a line needs path, size and md5. The transfer itself succeeds, so the
    // failure belongs to the list step.
    Served(kEntry, "a,1\n");
    StartCdn(3);
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3");
    StartCheck(group, Bases(), Version(1, 2, 3), kEntry);
    ASSERT_TRUE(RunCheck(group));
    EXPECT_EQ(group->state, DownloadState::CheckFailure);
    EXPECT_EQ(group->errorCode, 3);
    // Parentheses make this five entries of 0: a bad list does not move on to another host,
    // although three are there.
    EXPECT_EQ(RequestHosts(), (std::vector<size_t>(5, 0)));
    EXPECT_EQ(Count("check hash."), 5u);
}

// It is the attempt that fails, not the check: the next host answers and the check ends normally.
TEST_F(GroupCheckTest, AHostThatNeverAnswersFailsAfterTheStallLimit) {
    Served(kEntry, HashLine("a", "a") + "\n");
    loopback::CdnFaultRule hang;
    hang.host = 0;
    hang.fault = loopback::CdnFault::Parse("hang");
    StartCdn(2, {hang});
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3");
    // Has to be set before the check starts, and short enough for the move to host 1 to fit within
    // RunCheck's 20 seconds.
    group->hashListStallLimit = std::chrono::milliseconds(300);
    StartCheck(group, Bases(), Version(1, 2, 3), kEntry);
    ASSERT_TRUE(RunCheck(group));
    EXPECT_EQ(group->state, DownloadState::CheckToUpdate);
    // Unlike a stopped host, the hanging one accepts the request, so it appears in the log.
    EXPECT_EQ(RequestHosts(), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(cdn->log()[0].fault, "hang");
}

TEST_F(GroupCheckTest, TheRetryRuleCountsConsecutiveFailuresPerKey) {
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3");
    // Twenty failures in turn on two keys are all allowed, since a failure of one key ends the
    // other's run and neither gets to five. Each of them advances the line.
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(group->OnError(i % 2 == 0 ? "a" : "b"));
    }
    EXPECT_EQ(group->_currentLine, 20);
    // With false as second argument the line stays put. Four failures in a row allow another try
    // and the fifth refuses it, which gives five attempts in all.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(group->OnError("c", false));
    }
    EXPECT_FALSE(group->OnError("c", false));
    EXPECT_EQ(group->_currentLine, 20);
}

TEST_F(GroupCheckTest, CheckDStartsOnlyFromNoneOrFailureAndOnlyWithAllItNeeds) {
    StartCdn(1);
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3");
    Addresses(group, Bases());
    group->CheckD();  // no server version
    EXPECT_EQ(group->state, DownloadState::CheckOver);

    // The refused call above left the group in CheckOver, from which CheckD does not start, so the
    // state is put back by hand. This time the version is there but the entry name is empty.
    group->state = DownloadState::None;
    group->SetV(Version(1, 2, 3), "");
    group->CheckD();
    EXPECT_EQ(group->state, DownloadState::CheckOver);

    // With nullopt no hash list is packaged, and a group without a shipped list ends in CheckOver
    // even though its version and entry are set.
    DownloadMgr* unshipped = MakeGroup("PAINTING", "5", std::nullopt);
    unshipped->SetV(Version(0, 0, 7), "$PAINTING$7");
    unshipped->CheckD();
    EXPECT_EQ(unshipped->state, DownloadState::CheckOver);

    // Everything needed is present now, so only the state can hold the check back.
    group->state = DownloadState::CheckToUpdate;
    group->SetV(Version(1, 2, 3), kEntry);
    group->CheckD();
    EXPECT_EQ(group->state, DownloadState::CheckToUpdate);
    // Covers the whole test: none of the four calls reached even the first step of a check.
    EXPECT_FALSE(Logs("check version."));
    EXPECT_EQ(Requests(), 0u);
}

TEST_F(GroupCheckTest, ACompareDeletesTheOldFilesAndRewritesTheCachedList) {
    const std::string same = HashLine("keep/same", "same");
    Served(kEntry, same + "\n" + HashLine("new/one", "new") + "\n");
    StartCdn(1);
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3", "");
    // The cached entry is kept only while its file is on disk; without it, keep/same would not
    // count as present.
    temp.Write("data/files/AssetBundles/keep/same", "same");
    temp.Write("data/files/AssetBundles/old/gone", "gone");
    // Makes old/stuck a folder with content, so deleting that path fails.
    temp.Write("data/files/AssetBundles/old/stuck/inside", "a folder cannot be removed");
    CachedList(group, HashLine("old/gone", "gone") + "\n" + same + "\n" +
                          HashLine("old/stuck", "x") + "\n");
    StartCheck(group, Bases(), Version(1, 2, 3), kEntry);
    ASSERT_TRUE(RunCheck(group));
    EXPECT_EQ(group->state, DownloadState::CheckToUpdate);
    // The failed removal of old/stuck is logged as an error but does not fail the check. Its entry
    // leaves both the delete list and the cached list, just like the one that was removed.
    EXPECT_TRUE(group->toDelete->empty());
    EXPECT_FALSE(Exists(DataPath("AssetBundles/old/gone")));
    EXPECT_TRUE(Exists(DataPath("AssetBundles/old/stuck/inside")));
    EXPECT_FALSE(Logged(engine::LogType::Error).empty());
    EXPECT_TRUE(Logs("rewrite hash file."));
    EXPECT_EQ(Read(*group->cachedHashPath), same + "\n");
    // Only new/one is left to fetch, as keep/same matches the server by its cached line.
    ASSERT_EQ(group->toUpdate->size(), 1u);
    EXPECT_EQ((*group->toUpdate)[0][0], "new/one");
    // States are kept for files that wait for an update, not for those already in place.
    EXPECT_EQ(group->_fileDownloadStates,
              (std::map<std::string, DownloadState>{{"new/one", DownloadState::CheckToUpdate}}));
    // The finished request is let go, which also brings the reported transfer size back to zero.
    EXPECT_EQ(group->webRequest, nullptr);
}

TEST_F(GroupCheckTest, ACompareThatDeletesEveryCachedEntryDeletesTheCachedList) {
    const std::string same = HashLine("keep/same", "same");
    // A byte-order mark in front of the served list is not part of its first path.
    Served(kEntry, "\xEF\xBB\xBF" + same + "\n");
    StartCdn(1);
    // The shipped list already holds the server's only line, so nothing needs an update and the
    // cached list matters just for its deletions.
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3", same + "\n");
    temp.Write("data/files/AssetBundles/old/gone", "gone");
    // Once old/gone is removed no cached line remains, and the file is deleted instead of being
    // left empty.
    CachedList(group, HashLine("old/gone", "gone") + "\n");
    StartCheck(group, Bases(), Version(1, 2, 3), kEntry);
    ASSERT_TRUE(RunCheck(group));
    EXPECT_EQ(group->state, DownloadState::CheckToUpdate);
    EXPECT_TRUE(group->toUpdate->empty());
    EXPECT_TRUE(Logs("try delete old hash file."));
    EXPECT_FALSE(Exists(*group->cachedHashPath));
    EXPECT_FALSE(Exists(DataPath("AssetBundles/old/gone")));
    EXPECT_TRUE(group->_fileDownloadStates->empty());
}

TEST_F(GroupCheckTest, CachedPathsOutsideTheBundleFolderAreNeverDeleted) {
    const std::string same = HashLine("keep/same", "same");
    Served(kEntry, same + "\n");
    StartCdn(1);
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3", "");
    temp.Write("data/files/AssetBundles/keep/same", "same");
    // Seen from data/files/AssetBundles, "../sentinel" is this file. The second one is listed by
    // its absolute path, the other way for a line to point out of the bundle folder.
    const std::string sentinel = temp.Write("data/files/sentinel", "keep me");
    const std::string absolute = temp.Write("outside/absolute", "keep me too");
    // Neither path is in the server's list, so the compare picks both for deletion.
    CachedList(group, "../sentinel,5," + engine::Md5Hex("abcde") + "\n" + same + "\n" + absolute +
                          ",5," + engine::Md5Hex("abcde") + "\n");
    StartCheck(group, Bases(), Version(1, 2, 3), kEntry);
    ASSERT_TRUE(RunCheck(group));
    EXPECT_EQ(group->state, DownloadState::CheckToUpdate);
    EXPECT_TRUE(Exists(sentinel));
    EXPECT_TRUE(Exists(absolute));
    // The two lines are dropped from the list although their files stay, so later checks do not
    // meet them again.
    EXPECT_EQ(Read(*group->cachedHashPath), same + "\n");
    const std::vector<std::string> warnings = Logged(engine::LogType::Warning);
    // Each skipped path gets a warning that ends with the path as the list spells it.
    for (const std::string& path : {std::string("../sentinel"), absolute}) {
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const std::string& text) {
            return text.ends_with(": " + path);
        })) << path;
    }
}

TEST_F(GroupCheckTest, TheCdnBaseResolvesThePlatformFolderAgainstTheAddress) {
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3");
    // The folder is resolved like a relative URL: "res/" is kept as a folder, whereas "res"
    // without the final slash is the last segment and gets replaced by "android".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://127.0.0.2:8001/res/", "http://127.0.0.2:8001/res/android"},
        {"http://127.0.0.2:8001/res", "http://127.0.0.2:8001/android"},
        {"http://127.0.0.2:8001", "http://127.0.0.2:8001/android"},
    };
    for (const auto& [address, base] : cases) {
        Addresses(group, {address});
        EXPECT_EQ(group->GetCurrentServer(), base);
        EXPECT_TRUE(Logs(kLine + base));
    }
    Addresses(group, {"http://a.test/", "http://b.test/", "http://c.test/"});
    group->_currentLine = 7;
    EXPECT_EQ(group->GetCurrentServer(), "http://b.test/android");

    // With no address, or an empty one, picking the server throws. Inside a check that counts as a
    // failed fetch, so it ends with code 2 after five tries and no request is ever sent.
    for (const std::vector<std::string>& addresses :
         {std::vector<std::string>{}, std::vector<std::string>{""}}) {
        // A new CDN in each pass starts with an empty log, which the request count at the end
        // relies on.
        StartCdn(1);
        engine::Runtime::Reset();
        DownloadMgr* bad = MakeGroup("DEFAULT_RES", "1.2.3");
        Addresses(bad, addresses);
        EXPECT_THROW(bad->GetCurrentServer(), engine::ArgumentError);
        bad->SetV(Version(1, 2, 3), kEntry);
        bad->CheckD();
        ASSERT_TRUE(RunCheck(bad));
        EXPECT_EQ(bad->state, DownloadState::CheckFailure);
        EXPECT_EQ(bad->errorCode, 2);
        EXPECT_EQ(bad->_retryCount, 5);
        EXPECT_EQ(Requests(), 0u);
    }
}

TEST_F(GroupCheckTest, TheVersionFileAndTheAppendWriter) {
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.0.3");
    group->SetV(Version(1, 0, 5), "$DEFAULT_RES$1$0$5");
    // Takes over the server version as the local one and writes it out, so SetV has to come first.
    group->UpdateVersionFile();
    EXPECT_EQ(group->localVersion, Version(1, 0, 5));
    EXPECT_TRUE(Logs("write version file: 1.0.5"));
    EXPECT_EQ(Read(DataPath(*group->localVersionFile)), "1.0.5");
    DownloadMgr* painting = MakeGroup("PAINTING", "5");
    painting->SetV(Version(0, 0, 7), "$PAINTING$7");
    painting->UpdateVersionFile();
    // Written in the full three-part form, even though the shipped file held a single number.
    EXPECT_EQ(Read(DataPath(*painting->localVersionFile)), "0.0.7");

    EXPECT_EQ(group->_cachedStreamWriter, nullptr);
    // The writer is opened by the first append. The file is read back while it is still open, so
    // each line must reach the disk at once.
    group->AppendHashFile("a/one", "3", "m1");
    ASSERT_NE(group->_cachedStreamWriter, nullptr);
    EXPECT_EQ(Read(*group->cachedHashPath), "a/one,3,m1\n");
    group->UpdateHashFile({"a/two", "4", "m2"});
    EXPECT_EQ(Read(*group->cachedHashPath), "a/one,3,m1\na/two,4,m2\n");
    group->CloseCachedStreamWriter();
    EXPECT_EQ(group->_cachedStreamWriter, nullptr);
    // Appending after a close opens the file again at its end; the two earlier lines must not be
    // cut off.
    group->AppendHashFile("a/three", "5", "m3");
    EXPECT_EQ(Read(*group->cachedHashPath), "a/one,3,m1\na/two,4,m2\na/three,5,m3\n");
    group->ClearStreamWriter();
    EXPECT_EQ(group->_cachedStreamWriter, nullptr);
}

TEST_F(GroupCheckTest, ABlockedRewriteLeavesTheOldListAndFailsTheCheckWithCodeThree) {
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3", "");
    const std::string old = HashLine("a", "a") + "\n" + HashLine("b", "b") + "\n";
    CachedList(group, old);
    // A folder under the temporary name keeps the rewrite from creating its file there, so it
    // throws before the real list is touched.
    fs::create_directories(*group->cachedHashPath + ".tmp");
    std::vector<DramSel::CarvoskRuntime::HashFields> deleted{{"a", "1", "x"}};
    DramSel::CarvoskRuntime::HashListMap map;
    map.Set(std::make_shared<DramSel::CarvoskRuntime::HashListLine>(
        DramSel::CarvoskRuntime::HashListLine{"b", "1", engine::Md5Hex("b")}));
    EXPECT_THROW(group->RewriteHashFile(deleted, map), engine::IoError);
    EXPECT_EQ(Read(*group->cachedHashPath), old);

    // The cached files are there, so the compare keeps "b" and the list must be rewritten.
    temp.Write("data/files/AssetBundles/a", "a");
    temp.Write("data/files/AssetBundles/b", "b");
    // The server no longer lists "a", so its line has to go, and each of the five attempts runs
    // into the blocked rewrite.
    Served(kEntry, HashLine("b", "b") + "\n");
    StartCdn(2);
    StartCheck(group, Bases(), Version(1, 2, 3), kEntry);
    ASSERT_TRUE(RunCheck(group));
    EXPECT_EQ(group->state, DownloadState::CheckFailure);
    EXPECT_EQ(group->errorCode, 3);
    // A failure on the local disk is no reason to change hosts, so host 1 is never asked.
    EXPECT_EQ(RequestHosts(), (std::vector<size_t>(5, 0)));
    EXPECT_EQ(Read(*group->cachedHashPath), old);
}

TEST_F(GroupCheckTest, TheRequestReportsTheHashListTransferWhileItRuns) {
    std::string list;
    // Every line has at least 39 bytes, so the list is over 7,800 bytes long and a hold at 1000
    // stops it well before the end.
    for (int i = 0; i < 200; ++i) {
        list += HashLine("f/" + std::to_string(i), std::to_string(i)) + "\n";
    }
    Served(kEntry, list);
    loopback::CdnFaultRule hold;
    hold.fault = loopback::CdnFault::Parse("hold 1000");
    StartCdn(1, {hold});
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3", "");
    // Without a request both values are zero.
    EXPECT_EQ(group->GetWebReqProgress(), 0.0);
    EXPECT_EQ(group->GetWebReqSize(), 0.0);
    StartCheck(group, Bases(), Version(1, 2, 3), kEntry);
    // The host holding the response does not mean the group has seen the bytes yet, so frames are
    // stepped until the 1000 show up.
    ASSERT_TRUE(cdn->WaitForHeld(1));
    ASSERT_TRUE(engine::testing::PollUntil([&] { return group->GetWebReqSize() >= 1000.0; },
                                           [] { engine::FrameLoop::Step(0.2f); }));
    EXPECT_EQ(group->GetWebReqSize(), 1000.0);
    // Progress is a fraction of the full list size, so here it lies between 0 and 1.
    EXPECT_NEAR(group->GetWebReqProgress(), 1000.0 / static_cast<double>(list.size()), 1e-6);
    // Until this call the rest of the list is withheld and the check cannot finish.
    cdn->ReleaseHeld();
    ASSERT_TRUE(RunCheck(group));
    EXPECT_EQ(group->state, DownloadState::CheckToUpdate);
    EXPECT_EQ(group->GetWebReqSize(), 0.0);
}

}  // namespace
}  // namespace groups_test

namespace groups_test {
namespace {

// The limit is read when the updater wakes and is handed to all its groups: 30 seconds without the
// asset, otherwise the asset's value, fractions included, so 2.5 becomes 2500 ms.
TEST_F(GroupCheckTest, TheUpdateSettingsAssetSetsEveryGroupsHashListStallLimit) {
    Settings({{"DEFAULT_RES", Group("DEFAULT_RES")}, {"PAINTING", Group("PAINTING")}});
    Carvosk* updater = Wake();
    ASSERT_NE(updater, nullptr);
    for (const auto& group : *updater->GetAllGroups()) {
        EXPECT_EQ(group->hashListStallLimit, std::chrono::seconds(30));
    }
    // The runtime is reset before each new Wake, so that the next updater starts afresh and reads
    // the asset as it is then.
    engine::Runtime::Reset();

    Resource("CKCaches/UpdateSettings.asset", R"({"hashListStallLimitSeconds": 2.5})");
    updater = Wake();
    for (const auto& group : *updater->GetAllGroups()) {
        EXPECT_EQ(group->hashListStallLimit, std::chrono::milliseconds(2500));
    }
    engine::Runtime::Reset();

    // Zero and a number written as a string are both refused: waking fails, and the failure text
    // names the key so that the wrong setting can be found.
    for (const char* bad :
         {R"({"hashListStallLimitSeconds": 0})", R"({"hashListStallLimitSeconds": "30"})"}) {
        Resource("CKCaches/UpdateSettings.asset", bad);
        Wake();
        ASSERT_TRUE(Carvosk::wakeFailure().has_value()) << bad;
        EXPECT_NE(Carvosk::wakeFailure()->find("hashListStallLimitSeconds"), std::string::npos);
        engine::Runtime::Reset();
    }
}

}  // namespace
}  // namespace groups_test
