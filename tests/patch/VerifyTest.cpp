// A group's checks of its cached files (the whole cached list and named files: progress, what
// counts as broken, the question), the refetch of the server list before the full check, the
// deletion of cached files with what it hands back to the update list, the cached sizes, and
// paths that could leave the bundle folder.
#include <filesystem>
#include <map>

#include "host/patch/hash/HashUtil.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Errors.h"
#include "tests/patch/VerifyFixture.h"

namespace groups_test {
namespace {

namespace fs = std::filesystem;
using DramSel::CarvoskRuntime::HashFields;
using DramSel::CarvoskRuntime::HashUtil;
using System::Version;
namespace texts = verify_texts;

// Names the server's hash list, both where it is served and where the group is told to fetch it.
// The version compared with the local one is the first argument of SetV, so tests with server
// version 1.3.0 can keep this entry.
constexpr const char* kEntry = "$DEFAULT_RES$1$2$3";

// Progress is the zero-based index of the line over the count: 19/45 gives 42.2 and 39/45 gives
// 86.7. The last five lines fill no batch, so the check ends with no 100% report.
TEST_F(VerifyTest, TheWholeListReportsAfterEveryTwentiethLineAndNotAtTheEnd) {
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3");
    std::string list;
    for (int i = 0; i < 45; ++i) {
        list += Cached("f" + std::to_string(i), "bytes of " + std::to_string(i)) + "\n";
    }
    CachedList(group, list);
    const auto routine = StartWholeCheck(group);
    // The first batch runs inside the start call, up to the one-frame wait after its report.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"check:0.0", "check:42.2"}));
    ASSERT_TRUE(RunUntilEnded(routine));
    EXPECT_EQ(rec.events,
              (std::vector<std::string>{"check:0.0", "check:42.2", "check:86.7", "unbroken"}));
    EXPECT_TRUE(Logs(texts::kVerifyDone));
}

TEST_F(VerifyTest, TheWholeListRepairsMissingAndChangedFilesAndAsksWithTheTotalPlus1024) {
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3");
    // This file exists only in the package. The whole-list check accepts that copy, so it adds
    // nothing to the total, while the check of named files below counts such a file as broken.
    Packaged("AssetBundles/packed", "shipped bytes");
    const std::string changedMd5 = engine::Md5Hex("what the list says");
    const std::string missingMd5 = engine::Md5Hex("never written");
    // Both spellings of mixed/case lead to the one lower-case file, so neither line is broken. Of
    // the other lines, changed has 3 bytes instead of 1000, missing has no file, short has two
    // fields instead of three, and the last path leads out of the bundle folder.
    CachedList(group, Cached("sound", "sound bytes") + "\n" +
                          // The line's path is lower-cased to find the file.
                          HashLine("Mixed/Case", "mixed") + "\n" + Cached("mixed/case", "mixed") +
                          "\n" + HashLine("packed", "shipped bytes") + "\n" + "changed,1000," +
                          changedMd5 + "\n" + "missing,1048," + missingMd5 + "\n" + "short,5\n" +
                          "../outside,3," + missingMd5 + "\n");
    DataFile("AssetBundles/changed", "xyz");
    const auto routine = StartWholeCheck(group);
    RunUntilDoneOrAsked(routine, rec);
    ASSERT_TRUE(rec.continueFix);
    // 1000 + 1048 + 1024 bytes; the outside line and the short one are passed over.
    EXPECT_EQ(rec.events, (std::vector<std::string>{"check:0.0", "broken:3KB"}));
    EXPECT_TRUE(Logs("path:changed recordSize:1000 trueSize:3 recordMd5:" + changedMd5 +
                     " trueMd5:" + engine::Md5Hex("xyz")));
    EXPECT_TRUE(Logs("path:missing"));
    EXPECT_FALSE(Logs("path:sound"));
    EXPECT_TRUE(Logs(std::string(texts::kLineNotVerified) + "../outside,3," + missingMd5));
    EXPECT_LT(IndexOf(texts::kVerifyDone), messages.size());

    // Declining ends the check with no further callback and changes nothing.
    const auto before = group->state;
    (*rec.continueFix)(false);
    ASSERT_TRUE(RunUntilEnded(routine));
    EXPECT_EQ(rec.events, (std::vector<std::string>{"check:0.0", "broken:3KB"}));
    EXPECT_EQ(group->state, before);
    // The update list is still absent, not just empty, so declining has prepared nothing for a
    // repair.
    EXPECT_FALSE(group->toUpdate);
}

TEST_F(VerifyTest, NamedFilesCheckOnlyListedFilesInTheDataFolderAndAskWithTheExactTotal) {
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3");
    Packaged("AssetBundles/shipped", "packaged only");
    // Path a has two lines. The file matches the first, and the later "a,9,other" neither makes it
    // broken nor adds its 9 bytes to the total, so the first line of a path decides.
    CachedList(group, Cached("a", "sound") + "\n" + "b,1024," + engine::Md5Hex("b") + "\n" +
                          "c,1024," + engine::Md5Hex("c") + "\n" +
                          HashLine("shipped", "packaged only") + "\n" + "a,9,other\n" + "../x,5," +
                          engine::Md5Hex("x") + "\n");
    DataFile("AssetBundles/c", "not c");
    // The progress and unbroken callbacks may be null for named files. The other three may not, as
    // the test of refused checks shows for the broken callback.
    const auto routine = group->StartRoutine(
        group->VerifyResources({"a", "b", "c", "d", "shipped", "../x"}, nullptr, nullptr,
                               rec.Broken(), rec.Fix(), rec.FixComplete()));
    RunUntilDoneOrAsked(routine, rec);
    ASSERT_TRUE(rec.continueFix);
    // b (missing), c (changed) and the packaged-only file, which the data folder lacks:
    // 1024 + 1024 + 13 bytes, no 1,024 added.
    EXPECT_EQ(rec.events,
              (std::vector<std::string>{"broken:" + HashUtil::BytesToString(2048 + 13)}));
    // Each name that is not broken leaves its own trace: a has the listed MD5, d has no line in
    // the list, and ../x is passed over because of its path, although it does have a line.
    EXPECT_TRUE(Logs(std::string(texts::kSameMd5) + BundleFile("a")));
    EXPECT_TRUE(Logs(std::string(texts::kNoHashRecord) + "d"));
    EXPECT_TRUE(Logs(std::string(texts::kLineNotVerified) + "../x"));
    (*rec.continueFix)(false);
    ASSERT_TRUE(RunUntilEnded(routine));
    EXPECT_EQ(rec.events.size(), 1u);
}

// All three cases end through the unbroken callback and differ in the log text alone, so the log
// is what tells a missing list from a list without broken files.
TEST_F(VerifyTest, NamedFilesWithoutAListOrWithoutABrokenFileEndAsUnbroken) {
    struct Case {
        std::optional<std::string> list;
        std::vector<std::string> names;
        const char* log;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {"a"}, texts::kNoCachedList},
        {HashLine("a", "sound"), {"a"}, texts::kNoFileBroken},
        // A named file without a line is never repaired, though it is missing.
        {HashLine("a", "sound"), {"gone"}, texts::kNoFileBroken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // The cases share one fixture, so the old group, its files, the messages and the recorder
        // are cleared first. A list left on disk would spoil the case that needs none, and old
        // messages could satisfy the log check.
        engine::Runtime::Reset();
        fs::remove_all(data);
        messages.clear();
        rec = CheckRecorder{};
        DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3");
        // Written in each case, even the one without a list, so there the result comes from the
        // missing list and not from a missing file.
        Cached("a", "sound");
        if (c.list) {
            CachedList(group, *c.list + "\n");
        }
        const auto routine = group->StartRoutine(group->VerifyResources(
            c.names, rec.Check(), rec.Unbroken(), rec.Broken(), rec.Fix(), rec.FixComplete()));
        ASSERT_TRUE(RunUntilEnded(routine));
        EXPECT_TRUE(Logs(c.log));
        EXPECT_EQ(rec.events.back(), "unbroken");
        EXPECT_FALSE(rec.continueFix);
    }
}

// Covers a null unbroken, fix and broken callback, one for each way to start a check.
TEST_F(VerifyTest, ACheckWithoutItsRequiredCallbacksIsRefused) {
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3");
    EXPECT_THROW(
        group->StartVerify(rec.Check(), nullptr, rec.Broken(), rec.Fix(), rec.FixComplete()),
        engine::ArgumentError);
    // The routine is never started here, so the exception must come from the call that creates it
    // and not from its first step.
    EXPECT_THROW(group->VerifyResources(rec.Check(), rec.Unbroken(), rec.Broken(), nullptr,
                                        rec.FixComplete()),
                 engine::ArgumentError);
    EXPECT_THROW(
        group->VerifyResources({"a"}, nullptr, nullptr, nullptr, rec.Fix(), rec.FixComplete()),
        engine::ArgumentError);
}

// The full check: the refetch first, then the whole list.
class RefetchTest : public VerifyTest {
protected:
    // shipped is the text of the list inside the package, local the version the group believes it
    // has, and server the version it is told about. Whether local is below server decides how the
    // refetch merges the lists, so the tests below choose these two with care.
    DownloadMgr* Group(const std::string& shipped, const std::string& local,
                       const std::string& server, size_t hosts = 1) {
        DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3", shipped);
        temp.Write("cdn/.keep", "");  // served from the start, filled by the test
        StartCdn(hosts);
        Addresses(group, Bases());
        group->SetV(Version::Parse(server), kEntry);
        group->localVersion = Version::Parse(local);
        return group;
    }
    // Runs StartVerify until it asks or ends as unbroken.
    void Verify(DownloadMgr* group) {
        // Once the check has asked or ended as unbroken, the refetch before it is finished, so
        // callers can read the cached list right after this returns. If it asked, the routine is
        // still waiting for an answer.
        group->StartVerify(rec.Check(), rec.Unbroken(), rec.Broken(), rec.Fix(), rec.FixComplete());
        ASSERT_TRUE(engine::testing::PollUntil(
            [&] { return rec.continueFix || rec.Has("unbroken"); },
            [] { engine::FrameLoop::Step(0.1f); }, std::chrono::seconds(20)));
    }
    std::string CachedText(DownloadMgr* group) const { return Read(*group->cachedHashPath); }
};

TEST_F(RefetchTest, AnUnreachableServerListLeavesTheCachedListAndTheCheckGoesOn) {
    // Three hosts, but no list is served, so each request fails.
    DownloadMgr* group = Group("", "1.2.3", "1.2.3", 3);
    const std::string list = Cached("a", "sound") + "\n";
    CachedList(group, list);
    Verify(group);
    // Five attempts go round the hosts in order and start again at the first: 0, 1, 2, 0, 1. The
    // log counts them from zero, so the last one is download[4].
    EXPECT_EQ(RequestHosts(), (std::vector<size_t>{0, 1, 2, 0, 1}));
    EXPECT_TRUE(Logs(texts::kServerListUnreachable));
    EXPECT_LT(IndexOf(texts::kServerListUnreachable), IndexOf(texts::kVerifyStartVerify));
    EXPECT_TRUE(Logs("verify hashes file, download[4]: " + std::string(kEntry)));
    EXPECT_EQ(CachedText(group), list);
    EXPECT_EQ(rec.events.back(), "unbroken");
    // The finished request must not stay behind in the group.
    EXPECT_FALSE(group->webRequest);
}

TEST_F(RefetchTest, AtTheServersVersionTheCachedListHoldsWhatTheServerHasBeyondTheShippedList) {
    const std::string a = HashLine("a", "a"), b = HashLine("b", "b"), b2 = HashLine("b", "b2");
    const std::string c1 = HashLine("c", "c1"), c2 = HashLine("c", "c2"), d = HashLine("d", "d");
    // The local version 1.2.5 is not below the server's 1.2.3, so the cached list is built anew
    // from the server's lines. The line for old, which the server does not have, is gone
    // afterwards.
    DownloadMgr* group = Group(a + "\n" + b + "\n", "1.2.5", "1.2.3");
    CachedList(group, HashLine("old", "old") + "\n");
    const std::string outside = "../../x,5," + engine::Md5Hex("x");
    const std::string absolute = "/tmp/x,5," + engine::Md5Hex("x");
    // The server text mixes a CRLF ending, an empty line, two paths that lead outside, a line
    // equal to the shipped one (a), one that differs from it (b2) and a path listed twice (c).
    // Just c, b and d may reach the cached list: a is already in the package.
    Served(kEntry, c1 + "\r\n" + b2 + "\n\n" + a + "\n" + outside + "\n" + d + "\n" + absolute +
                       "\n" + c2 + "\n");
    Verify(group);
    // In the server's order, a later line of a path in that path's first place.
    EXPECT_EQ(CachedText(group), c2 + "\n" + b2 + "\n" + d + "\n");
    EXPECT_TRUE(Logs(std::string(texts::kServerLineRefused) + outside));
    EXPECT_TRUE(Logs(std::string(texts::kServerLineRefused) + absolute));
    EXPECT_LT(IndexOf(texts::kVerifyStartRequest), IndexOf(texts::kVerifyStartVerify));
    // The new lines' files are not there: all three are broken.
    EXPECT_EQ(rec.events.back(), "broken:" + HashUtil::BytesToString(2 + 2 + 1 + 1024));
}

// Here the cached list gives the paths and their order, and the server gives the content of the
// lines. So b stays before a although the server lists them the other way round, e is not added
// because it was not cached, and the short line is dropped.
TEST_F(RefetchTest, BelowTheServersVersionEachCachedPathTakesTheServersLine) {
    const std::string a = HashLine("a", "a"), a2 = HashLine("a", "a2");
    const std::string b = HashLine("b", "b"), b2 = HashLine("b", "b2"), e = HashLine("e", "e");
    {
        DownloadMgr* group = Group("", "1.2.3", "1.3.0");
        CachedList(group, b + "\n" + a + "\n" + "short,1\n");
        Served(kEntry, a2 + "\n" + e + "\n" + b2 + "\n");
        Verify(group);
        EXPECT_EQ(CachedText(group), b2 + "\n" + a2 + "\n");
    }
    {
        // A cached path that the server list lacks: the list stays as it was.
        engine::Runtime::Reset();
        // Drops the first block's server before Group() starts another, and the new recorder keeps
        // an earlier result from ending the wait in Verify() at once.
        cdn.reset();
        rec = CheckRecorder{};
        DownloadMgr* group = Group("", "1.2.3", "1.3.0");
        // The server has no line for z. The refetch then changes nothing at all, so b keeps its
        // old line too, although the server has a newer one.
        const std::string list = b + "\n" + HashLine("z", "z") + "\n";
        CachedList(group, list);
        Served(kEntry, a2 + "\n" + b2 + "\n");
        Verify(group);
        EXPECT_EQ(CachedText(group), list);
    }
}

// The refetch example of docs/hashlists.md, read from the page ("```text verify-example=").
TEST_F(RefetchTest, TheDocsExampleGivesItsCachedList) {
    const std::string page = engine::ReadFileText(GAMEHOST_SOURCE_DIR "/docs/hashlists.md");
    std::map<std::string, std::string> examples;
    const std::string open = "```text verify-example=";
    // Each example runs from the line after its marker to the closing fence. The text taken
    // includes the line break before that fence, so it ends in a newline like a real list. The
    // search then goes on from the fence.
    for (size_t at = page.find(open); at != std::string::npos; at = page.find(open, at)) {
        const size_t nameEnd = page.find('\n', at);
        const size_t close = page.find("\n```", nameEnd);
        examples[page.substr(at + open.size(), nameEnd - at - open.size())] =
            page.substr(nameEnd + 1, close - nameEnd);
        at = close;
    }
    // Reading a name that is not in the map gives an empty text. Without this check, a marker
    // changed on the page could leave the test comparing empty lists.
    ASSERT_EQ(examples.size(), 3u);
    DownloadMgr* group = Group(examples["shipped"], "1.2.3", "1.2.3");
    Served(kEntry, examples["server"]);
    Verify(group);
    EXPECT_EQ(CachedText(group), examples["cached"]);
}

// Deleting cached files.
class DelFileTest : public VerifyTest {
protected:
    DownloadMgr* Group() { return MakeGroup("DEFAULT_RES", "1.2.3"); }
    void VersionFile(DownloadMgr* group, const std::string& text) { CachedVersion(group, text); }
    std::string VersionPath(DownloadMgr* group) const { return DataPath(*group->localVersionFile); }
};

TEST_F(DelFileTest, APathRemovesOnlyItsOwnLineAndFileAndTheVersionDropsToBuildOne) {
    DownloadMgr* group = Group();
    // a/b is the start of a/bc, so a match by prefix instead of by whole path would remove both.
    const std::string ab = Cached("a/b", "ab"), abc = Cached("a/bc", "abc");
    CachedList(group, ab + "\n" + abc + "\n");
    VersionFile(group, "1.2.5");
    group->SetV(Version(1, 2, 3), kEntry);
    group->localVersion = Version(1, 2, 5);
    // An empty update list is not the same as none. With a list present, the deleted entry is
    // added to it; without one, the group checks again from the start, as a later test shows.
    group->toUpdate.emplace();
    group->state = DownloadState::UpdateSuccess;
    group->DelFile({"a/b"});
    EXPECT_EQ(Read(*group->cachedHashPath), abc + "\n");
    EXPECT_TRUE(Logs("hash line count change:2 to 1"));
    EXPECT_FALSE(Exists(BundleFile("a/b")));
    EXPECT_TRUE(Exists(BundleFile("a/bc")));
    // The local version 1.2.5 is not below the server's 1.2.3, so the last number falls to 1, in
    // memory and in the version file. 1.2.1 is below the server's version, so the group no longer
    // counts as up to date.
    EXPECT_EQ(group->localVersion->ToString(), "1.2.1");
    EXPECT_EQ(Read(VersionPath(group)), "1.2.1");
    EXPECT_TRUE(Logs("rewrite version:1.2.1"));
    EXPECT_TRUE(Logs("rewrite hash:" + *group->cachedHashPath));
    // The removed entry is to be fetched again.
    ASSERT_EQ(group->toUpdate->size(), 1u);
    EXPECT_EQ((*group->toUpdate)[0], (HashFields{"a/b", "2", engine::Md5Hex("ab")}));
    EXPECT_EQ(group->FileDownloadState("a/b"), DownloadState::CheckToUpdate);
    EXPECT_EQ(group->state, DownloadState::CheckToUpdate);
    EXPECT_TRUE(Logs("set group state:CheckToUpdate"));
}

TEST_F(DelFileTest, TheVersionStaysBelowTheServersOrWithoutADataFolderVersionFile) {
    struct Case {
        std::string local;
        bool versionFile;
    };
    // 1.2.2 is already below the server's 1.2.3 and needs no change. 1.2.5 would drop, but without
    // a version file in the data folder it stays, and no such file is created.
    for (const Case& c : {Case{"1.2.2", true}, Case{"1.2.5", false}}) {
        SCOPED_TRACE(c.local);
        engine::Runtime::Reset();
        fs::remove_all(data);
        DownloadMgr* group = Group();
        CachedList(group, Cached("a", "a") + "\n" + Cached("b", "b") + "\n");
        if (c.versionFile) {
            VersionFile(group, c.local);
        }
        group->SetV(Version(1, 2, 3), kEntry);
        group->localVersion = Version::Parse(c.local);
        group->toUpdate.emplace();
        group->DelFile({"a"});
        EXPECT_EQ(group->localVersion->ToString(), c.local);
        EXPECT_EQ(Exists(VersionPath(group)), c.versionFile);
        if (c.versionFile) {
            EXPECT_EQ(Read(VersionPath(group)), c.local);
        }
    }
}

// With no lines left, the list and the version file are deleted instead of rewritten. No update
// list exists to take the entries, so the state goes to None and a new check starts within the
// same call.
TEST_F(DelFileTest, EmptyingTheListDeletesItAndTheVersionFileAndWithoutAnUpdateListChecksAgain) {
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3", "");
    CachedList(group, Cached("a", "a") + "\n" + Cached("b", "b") + "\n");
    VersionFile(group, "1.2.3");
    // The server lists just a, so the check started by the deletion finds one file to fetch and
    // ends in CheckToUpdate.
    Served(kEntry, HashLine("a", "a") + "\n");
    StartCdn(1);
    Addresses(group, Bases());
    group->SetV(Version(1, 2, 3), kEntry);
    group->state = DownloadState::UpdateSuccess;
    group->DelFile({"b", "a"});
    EXPECT_FALSE(Exists(*group->cachedHashPath));
    EXPECT_FALSE(Exists(VersionPath(group)));
    EXPECT_FALSE(Exists(BundleFile("a")));
    EXPECT_FALSE(Exists(BundleFile("b")));
    EXPECT_TRUE(Logs("hash line count change:2 to 0"));
    EXPECT_TRUE(Logs("set group state:None"));
    // The check started again from None.
    EXPECT_EQ(group->state, DownloadState::Checking);
    EXPECT_TRUE(RunCheck(group));
    EXPECT_EQ(group->state, DownloadState::CheckToUpdate);
}

TEST_F(DelFileTest, NothingGivenDoesNothingAndDelAllFileDeletesEveryListedFile) {
    DownloadMgr* group = Group();
    const std::string list = Cached("a", "a") + "\n" + Cached("b/c", "bc") + "\n";
    CachedList(group, list);
    group->toUpdate.emplace();
    group->DelFile({});
    EXPECT_EQ(Read(*group->cachedHashPath), list);
    // An empty request returns before the list is rewritten, so not even an unchanged line count
    // is logged.
    EXPECT_FALSE(Logs("hash line count change:2 to 2"));
    group->DelAllFile();
    EXPECT_FALSE(Exists(*group->cachedHashPath));
    EXPECT_FALSE(Exists(BundleFile("a")));
    EXPECT_FALSE(Exists(BundleFile("b/c")));
    EXPECT_EQ(group->toUpdate->size(), 2u);
    // No list: nothing to delete.
    messages.clear();
    // The first call has deleted the list, so this one finds nothing to go through and leaves no
    // message.
    group->DelAllFile();
    EXPECT_TRUE(messages.empty());
}

TEST_F(DelFileTest, PathsThatCouldLeaveTheBundleFolderDeleteNoFileButLeaveTheList) {
    DownloadMgr* group = Group();
    const std::string sentinel = temp.Write("data/sentinel", "keep");  // data/files/../sentinel
    const std::string absolute = temp.Write("absolute-sentinel", "keep");
    // One path climbs out with dots and one is absolute. The third is an ordinary file, which
    // shows that the refused lines do not stop the rest from being deleted.
    CachedList(group, "../../sentinel,4," + engine::Md5Hex("keep") + "\n" + absolute + ",4," +
                          engine::Md5Hex("keep") + "\n" + Cached("ok", "ok") + "\n");
    // Proves that the joined path really reaches the sentinel. Otherwise the file would survive
    // just because the path points nowhere.
    ASSERT_TRUE(Exists(BundleFile("../../sentinel")));
    group->toUpdate.emplace();
    group->DelFile({"../../sentinel"});
    EXPECT_TRUE(Exists(sentinel));
    EXPECT_TRUE(Logs(std::string(texts::kFileNotDeleted) + "../../sentinel"));
    // The entry leaves the list although its file was kept, so the count still falls from 3 to 2.
    EXPECT_TRUE(Logs("hash line count change:3 to 2"));
    group->DelAllFile();
    EXPECT_TRUE(Exists(sentinel));
    EXPECT_TRUE(Exists(absolute));
    EXPECT_FALSE(Exists(BundleFile("ok")));
    EXPECT_FALSE(Exists(*group->cachedHashPath));
}

TEST_F(DelFileTest, CachedSizesCountAPathsFirstLineAndEveryLineInAll) {
    DownloadMgr* group = Group();
    // With no cached list, both sizes are zero.
    EXPECT_EQ(group->GetCacheFileSize({"a"}), 0);
    EXPECT_EQ(group->GetAllCacheFileSize(), 0);
    CachedList(group, "a,10,x\nb,5,y\na,20,z\nc,bad,w\n");
    // a counts with its first line alone: 10 + 5 = 15. The unlisted name adds nothing.
    EXPECT_EQ(group->GetCacheFileSize({"a", "b", "missing"}), 15);
    // The total takes both lines of a, and the size that is not a number counts as zero: 10 + 5 +
    // 20 + 0 = 35.
    EXPECT_EQ(group->GetAllCacheFileSize(), 35);
}

// Checks the shape of a line, not the meaning of its fields: "m" passes although it is no MD5.
TEST(CheckLineInfo, ExactlyThreeFieldsNoneEmpty) {
    struct Case {
        const char* line;
        bool wellFormed;
    };
    for (const Case& c :
         {Case{"a,1,m", true}, Case{"a,1", false}, Case{"a,1,m,x", false}, Case{"a,,m", false},
          Case{",1,m", false}, Case{"a,1,", false}, Case{"", false}}) {
        EXPECT_EQ(DownloadMgr::CheckLineInfo(std::string(c.line)), c.wellFormed) << c.line;
    }
    // The second overload takes fields that are already split, for callers that have done so.
    EXPECT_TRUE(DownloadMgr::CheckLineInfo(std::vector<std::string>{"a", "1", "m"}));
}

}  // namespace
}  // namespace groups_test
