// The traversal corpus on every road of a resource group where a list path meets the disk: the
// group check (the server list, and its deletions through a poisoned cached list), single files,
// the whole-group pass, the refetch and repair of the cached-file check, and the deletion of
// cached files. After each, the sentinel tree is unchanged byte for byte, the CDN saw no request
// for a refused line, no refused path stands in the cached list, and the road ended as a failed
// file does.
#include <gtest/gtest.h>

#include "tests/patch/GroupDownloadFixture.h"
#include "tests/patch/VerifyFixture.h"
#include "tests/reliability/TraversalCorpus.h"

namespace {

using namespace groups_test;
using reliability::CorpusPath;

constexpr const char* kEntry = "$DEFAULT_RES$1$0$5";

class TraversalGroupTest : public GroupDownloadTest {
protected:
    TraversalGroupTest()
        : snapshot_(temp.path(), {"cdn", "data/shared_prefs", "data/files/DEFAULT_RES_hash.txt",
                                  "data/files/DEFAULT_RES_version.txt"}) {
        temp.Write("data/files/x", "beside the bundle folder");
        temp.Write("data/x", "at the data folder's root");
        temp.Write("x", "beside the data folder");
        temp.Write("data/files/AssetBundles/ui/kept", "a bundle in an existing folder");
        Packaged("x", "in the package");
        Packaged("AssetBundles/x", "in the package's bundle folder");
        // As every group of these tests ships them (MakeGroup writes them again).
        Packaged("DEFAULT_RES_version.txt", "1.0.0");
        Packaged("DEFAULT_RES_hash.txt", "");
        corpus_ = reliability::LoadCorpus(temp.path());
    }

    // Runs `road` once per corpus path on a fresh group and checks what every road promises.
    void EachPath(const std::function<void(const CorpusPath&, const HashFields&)>& road) {
        const auto before = snapshot_.Take();
        char seed = 'A';
        for (const CorpusPath& entry : corpus_) {
            SCOPED_TRACE(entry.name);
            engine::Runtime::Reset();
            std::filesystem::remove(data + "/DEFAULT_RES_hash.txt");
            std::filesystem::remove(data + "/DEFAULT_RES_version.txt");
            const HashFields line = Offer(entry.path, "bytes of " + std::string(1, seed++));
            road(entry, line);
            EXPECT_EQ(reliability::Differences(before, snapshot_.Take()), "");
            if (entry.refused) {
                EXPECT_TRUE(HostsOf(line[2]).empty());
            }
            const std::string cached = Read(data + "/DEFAULT_RES_hash.txt");
            if (entry.refused) {
                EXPECT_EQ(cached.find(line[0] + "," + line[1] + "," + line[2]), std::string::npos)
                    << cached;
            }
        }
    }
    static std::string Text(const HashFields& line) {
        return line[0] + "," + line[1] + "," + line[2];
    }
    DownloadMgr* CheckedGroup(const std::string& served) {
        Served(kEntry, served);
        DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.0.0", "");
        Addresses(group, Bases());
        group->SetV(System::Version(1, 0, 5), kEntry);
        return group;
    }

    reliability::TreeSnapshot snapshot_;
    std::vector<CorpusPath> corpus_;
};

TEST_F(TraversalGroupTest, SingleFilesFailWithTheWriteCode) {
    StartCdn(2);
    for (const bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "streamed" : "in memory");
        EachPath([&](const CorpusPath& entry, const HashFields& line) {
            DownloadMgr* group = ReadyGroup({line});
            Addresses(group, Bases());
            streamed ? group->UpdateBigF(entry.path) : group->UpdateF(entry.path);
            ASSERT_TRUE(RunFile(group, entry.path));
            EXPECT_EQ(group->CheckF(entry.path), DownloadState::UpdateFailure);
            // A streamed file has no write step: a file its transfer cannot create fails the
            // transfer (code 4). A refused path fails before any transfer.
            if (streamed && !entry.refused) {
                EXPECT_TRUE(group->errorCode == 4 || group->errorCode == 5) << group->errorCode;
            } else {
                EXPECT_EQ(group->errorCode, 5);
            }
        });
    }
}

TEST_F(TraversalGroupTest, TheWholeGroupPassFailsWithTheWriteCode) {
    StartCdn(2);
    EachPath([&](const CorpusPath&, const HashFields& line) {
        DownloadMgr* group = ReadyGroup({line});
        Addresses(group, Bases());
        group->UpdateD();
        ASSERT_TRUE(RunPass(group));
        EXPECT_EQ(group->state, DownloadState::UpdateFailure);
        EXPECT_EQ(group->errorCode, 5);
        EXPECT_FALSE(Exists(VersionPath(group)));
    });
}

TEST_F(TraversalGroupTest, AServerLineGoesThroughTheCheckAndFailsInThePass) {
    StartCdn(2);
    EachPath([&](const CorpusPath&, const HashFields& line) {
        DownloadMgr* group = CheckedGroup(Text(line) + "\n");
        group->CheckD();
        ASSERT_TRUE(RunCheck(group));
        ASSERT_EQ(group->state, DownloadState::CheckToUpdate);
        group->UpdateD();
        ASSERT_TRUE(RunPass(group));
        EXPECT_EQ(group->state, DownloadState::UpdateFailure);
        EXPECT_EQ(group->errorCode, 5);
    });
}

TEST_F(TraversalGroupTest, APoisonedCachedLineIsDroppedByTheCheckWithoutADeletion) {
    const HashFields good = Offer("ui/good", "a good file");
    temp.Write("data/files/AssetBundles/ui/good", "a good file");
    StartCdn(1);
    EachPath([&](const CorpusPath&, const HashFields& line) {
        DownloadMgr* group = CheckedGroup(Text(good) + "\n");
        CachedList(group, Text(line) + "\n" + Text(good) + "\n");
        group->CheckD();
        ASSERT_TRUE(RunCheck(group));
        EXPECT_EQ(group->state, DownloadState::CheckToUpdate);
        EXPECT_EQ(Read(CachedListPath(group)), Text(good) + "\n");
    });
}

TEST_F(TraversalGroupTest, TheRefetchAndRepairOfTheCachedFilesLeaveNothingOutside) {
    const HashFields good = Offer("ui/good", "a good file");
    StartCdn(1);
    EachPath([&](const CorpusPath& entry, const HashFields& line) {
        DownloadMgr* group = CheckedGroup(Text(line) + "\n" + Text(good) + "\n");
        group->localVersion = System::Version(1, 0, 5);
        CachedList(group, Text(good) + "\n");
        CheckRecorder rec;
        group->StartVerify(rec.Check(), rec.Unbroken(), rec.Broken(), rec.Fix(),
                           rec.FixComplete());
        ASSERT_TRUE(engine::testing::PollUntil(
            [&] { return rec.continueFix || rec.Has("unbroken"); },
            [] { engine::FrameLoop::Step(0.1f); }, std::chrono::seconds(20)));
        if (rec.continueFix) {
            (*rec.continueFix)(true);
            ASSERT_TRUE(engine::testing::PollUntil([&] { return rec.Has("fixComplete"); },
                                                   [] { engine::FrameLoop::Step(0.1f); },
                                                   std::chrono::seconds(20)));
        }
        if (entry.refused) {
            EXPECT_EQ(Read(CachedListPath(group)), Text(good) + "\n");
        }
        std::filesystem::remove(Bundle("ui/good"));
    });
}

TEST_F(TraversalGroupTest, DeletingCachedFilesTouchesNothingOutside) {
    const HashFields good = Offer("ui/good", "a good file");
    StartCdn(1);
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "DelAllFile" : "DelFile");
        EachPath([&](const CorpusPath& entry, const HashFields& line) {
            DownloadMgr* group = CheckedGroup("");
            CachedList(group, Text(line) + "\n" + Text(good) + "\n");
            group->toUpdate.emplace();
            all ? group->DelAllFile() : group->DelFile({entry.path});
            EXPECT_TRUE(Exists(Bundle("ui/kept")));
        });
    }
}

}  // namespace
