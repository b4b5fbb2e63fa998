// The whole-group pass against loopback CDN hosts: its retries across the hosts, what a retried
// pass fetches again, repair mode, the start dialog and the write faults.
#include <filesystem>

#include "tests/patch/GroupDownloadFixture.h"

namespace groups_test {
namespace {

namespace fs = std::filesystem;
using loopback::CdnFault;
using loopback::CdnFaultRule;

using AnswerAction = callbacks::System_Action_bool;
using Ensure = engine::Callback<void(callbacks::Str, AnswerAction)>;

TEST_F(GroupDownloadTest, APassTriesAFailingFileFiveTimesAcrossTheHostsThenFails) {
    const HashFields bad = Offer("ui/bad", Bytes(3000, 'a'));
    const HashFields one = Offer("ui/one", Bytes(60000, 'b'));
    const HashFields two = Offer("ui/two", Bytes(100, 'c'));
    StartCdn(
        3, {CdnFaultRule{std::nullopt, "/android/resource/" + bad[2], CdnFault::Parse("bad-md5")}});
    DownloadMgr* group = ReadyGroup({bad, one, two});
    Addresses(group, Bases());
    group->UpdateD();
    EXPECT_EQ(group->state, DownloadState::Updating);
    ASSERT_TRUE(RunPass(group));

    EXPECT_EQ(group->state, DownloadState::UpdateFailure);
    EXPECT_EQ(group->errorCode, 4);
    EXPECT_EQ(HostsOf(bad[2]), (std::vector<size_t>{0, 1, 2, 0, 1}));
    // The files done in the first pass are not fetched again.
    EXPECT_EQ(HostsOf(one[2]).size(), 1u);
    EXPECT_EQ(HostsOf(two[2]).size(), 1u);
    EXPECT_EQ(Count("update file."), 5u);
    EXPECT_TRUE(Holds("ui/one", Bytes(60000, 'b')));
    EXPECT_EQ(Read(CachedListPath(group)), HashLine("ui/two", Bytes(100, 'c')) + "\n" +
                                               HashLine("ui/one", Bytes(60000, 'b')) + "\n");
    EXPECT_EQ(*group->toUpdate, (std::vector<HashFields>{bad}));
    EXPECT_FALSE(Exists(Bundle("ui/bad")));
    EXPECT_FALSE(Exists(VersionPath(group)));
    EXPECT_TRUE(Logs("updateD big file:" + Bundle("ui/one")));
    EXPECT_FALSE(Logs("updateD big file:" + Bundle("ui/two")));
    EXPECT_TRUE(TempFiles().empty());

    // From UpdateFailure the pass starts again at once, from the first line.
    cdn->ClearFaults();
    bool asked = false;
    group->UpdateD(Ensure::FromFunctor([&](callbacks::Str, AnswerAction) { asked = true; }, this));
    EXPECT_FALSE(asked);
    ASSERT_TRUE(RunPass(group));
    EXPECT_EQ(group->state, DownloadState::UpdateSuccess);
    EXPECT_EQ(HostsOf(bad[2]).back(), 0u);
    EXPECT_EQ(Read(VersionPath(group)), "1.0.5");
    EXPECT_EQ(group->downloadCount, group->downloadTotal);
    EXPECT_EQ(group->downPath, *group->localVersionFile);
}

TEST_F(GroupDownloadTest, ARepairPassFetchesEveryEntryAgainAndKeepsTheList) {
    const HashFields bad = Offer("ui/bad", Bytes(3000, 'a'));
    const HashFields one = Offer("ui/one", Bytes(60000, 'b'));
    const HashFields two = Offer("ui/two", Bytes(100, 'c'));
    StartCdn(2, {CdnFaultRule{std::nullopt, "/android/resource/" + bad[2],
                              CdnFault::Parse("bad-md5"), 1}});
    DownloadMgr* group = ReadyGroup({bad, one, two});
    Addresses(group, Bases());
    group->state = DownloadState::Updating;
    group->RunUpdatePass(true);
    ASSERT_TRUE(RunPass(group));
    EXPECT_EQ(group->state, DownloadState::UpdateSuccess);
    EXPECT_EQ(HostsOf(bad[2]), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(HostsOf(one[2]).size(), 2u);
    EXPECT_EQ(HostsOf(two[2]).size(), 2u);
    EXPECT_EQ(group->toUpdate->size(), 3u);
    EXPECT_TRUE(Holds("ui/bad", Bytes(3000, 'a')));
    EXPECT_FALSE(Exists(CachedListPath(group)));
    EXPECT_FALSE(Exists(VersionPath(group)));
}

TEST_F(GroupDownloadTest, TheStartDialogAsksForTheListsSizePlusOneKilobyte) {
    StartCdn(1);
    DownloadMgr* group =
        ReadyGroup({Offer("ui/a", Bytes(512, 'a')), Offer("ui/b", Bytes(512, 'b'))});
    Addresses(group, Bases());
    std::string sizeText;
    AnswerAction answer;
    const Ensure ensure = Ensure::FromFunctor(
        [&](callbacks::Str text, AnswerAction given) {
            sizeText = text.str();
            answer = given;
        },
        this);
    group->UpdateD(ensure);
    EXPECT_EQ(sizeText, "2KB");
    EXPECT_EQ(group->state, DownloadState::CheckToUpdate);
    answer(false);
    EXPECT_EQ(group->state, DownloadState::CheckToUpdate);
    answer(true);
    EXPECT_EQ(group->state, DownloadState::Updating);
    answer(true);  // a second answer starts no second pass
    ASSERT_TRUE(RunPass(group));
    EXPECT_EQ(group->state, DownloadState::UpdateSuccess);
    EXPECT_EQ(Requests(), 2u);

    // Only CheckToUpdate and UpdateFailure start a pass.
    for (const DownloadState other :
         {DownloadState::None, DownloadState::Checking, DownloadState::CheckOver,
          DownloadState::CheckFailure, DownloadState::Updating, DownloadState::UpdateSuccess}) {
        Ready(group, {Offer("ui/c", "c")});
        group->state = other;
        sizeText.clear();
        group->UpdateD(ensure);
        group->UpdateD();
        EXPECT_EQ(group->state, other);
        EXPECT_TRUE(sizeText.empty());
    }
    EXPECT_EQ(Requests(), 2u);
}

TEST_F(GroupDownloadTest, AnEmptyListWritesTheVersionFileAtOnce) {
    DownloadMgr* group = ReadyGroup({});
    group->UpdateD();
    EXPECT_EQ(group->state, DownloadState::UpdateSuccess);
    EXPECT_EQ(Read(VersionPath(group)), "1.0.5");
    EXPECT_EQ(group->_currentLine, 0);
}

TEST_F(GroupDownloadTest, ThePassNeverFetchesAPathOutsideTheBundleFolder) {
    StartCdn(2);
    for (const std::string path : {"../../escape", "/tmp/escape"}) {
        SCOPED_TRACE(path);
        engine::Runtime::Reset();
        DownloadMgr* group = ReadyGroup({Offer(path, "escape")});
        Addresses(group, Bases());
        group->UpdateD();
        ASSERT_TRUE(RunPass(group));
        EXPECT_EQ(group->state, DownloadState::UpdateFailure);
        EXPECT_EQ(group->errorCode, 5);
        EXPECT_EQ(group->_currentLine, 0);
        EXPECT_FALSE(Exists(VersionPath(group)));
    }
    EXPECT_EQ(Requests(), 0u);
    EXPECT_FALSE(Exists(temp.path() + "/escape"));
}

TEST_F(GroupDownloadTest, WriteFaultsOfThePass) {
    StartCdn(3);
    {
        SCOPED_TRACE("a folder at the final path");
        const HashFields entry = Offer("ui/blocked", Bytes(70000, 'h'));
        DownloadMgr* group = ReadyGroup({entry});
        Addresses(group, Bases());
        fs::create_directories(Bundle("ui/blocked"));
        group->UpdateD();
        ASSERT_TRUE(RunPass(group));
        EXPECT_EQ(group->state, DownloadState::UpdateFailure);
        EXPECT_EQ(group->errorCode, 5);
        EXPECT_EQ(HostsOf(entry[2]), (std::vector<size_t>{0, 0, 0, 0, 0}));
        EXPECT_TRUE(TempFiles().empty());
        fs::remove_all(Bundle("ui/blocked"));
    }
    {
        SCOPED_TRACE("a folder at the cached list");
        engine::Runtime::Reset();
        const HashFields entry = Offer("ui/listed", "listed");
        DownloadMgr* group = ReadyGroup({entry}, "PAINTING");
        Addresses(group, Bases());
        fs::create_directories(CachedListPath(group));
        group->UpdateD();
        ASSERT_TRUE(RunPass(group));
        EXPECT_EQ(group->state, DownloadState::UpdateSuccess);
        EXPECT_EQ(Read(Bundle("ui/listed")), "listed");
        EXPECT_EQ(group->CheckF("ui/listed"), DownloadState::UpdateSuccess);
        EXPECT_EQ(Read(VersionPath(group)), "1.0.5");
    }
    {
        SCOPED_TRACE("a folder at the version file");
        engine::Runtime::Reset();
        messages.clear();
        const HashFields entry = Offer("ui/versioned", "versioned");
        DownloadMgr* group = ReadyGroup({entry}, "OTHER");
        Addresses(group, Bases());
        fs::create_directories(VersionPath(group));
        group->UpdateD();
        ASSERT_TRUE(RunPass(group));
        EXPECT_EQ(group->state, DownloadState::UpdateFailure);
        EXPECT_EQ(group->errorCode, 7);
        EXPECT_EQ(Count("update file."), 5u);
        EXPECT_EQ(HostsOf(entry[2]).size(), 1u);
        EXPECT_EQ(Read(CachedListPath(group)), HashLine("ui/versioned", "versioned") + "\n");
    }
}

}  // namespace
}  // namespace groups_test
