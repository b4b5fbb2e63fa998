// The repair of what a check found broken: a whole-group pass in repair mode over the repair
// list, its progress as the share of files started, its end reported as complete whether it
// succeeded or failed, and what it leaves of the group's lists, on the driven HTTP backend.
#include <map>

#include "platform/net/FakeHttpBackend.h"
#include "tests/patch/VerifyFixture.h"

namespace groups_test {
namespace {

using DramSel::CarvoskRuntime::HashFields;

constexpr const char* kEntry = "$DEFAULT_RES$1$2$3";
constexpr const char* kBase = "http://cdn.repair.test/android/resource/";

class VerifyRepairTest : public VerifyTest {
protected:
    VerifyRepairTest() {
        fake = std::make_shared<engine::FakeHttpBackend>();
        engine::Http::SetBackend(fake);
    }
    DownloadMgr* Group() {
        DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.2.3");
        Addresses(group, {"http://cdn.repair.test/"});
        group->SetV(System::Version(1, 2, 3), kEntry);
        return group;
    }
    // A broken cached file: listed with these bytes, missing from the data folder.
    std::string Broken(const std::string& path, const std::string& bytes) {
        served[engine::Md5Hex(bytes)] = bytes;
        return HashLine(path, bytes);
    }
    // Frames until a transfer is pending or the routine has ended.
    std::shared_ptr<engine::HttpTransfer> NextTransfer(const engine::RoutineHandle& routine) {
        for (int i = 0; i < 50 && routine.running(); ++i) {
            if (auto pending = fake->pending(); !pending.empty()) {
                return pending.front();
            }
            engine::FrameLoop::Step(0.1f);
        }
        return nullptr;
    }
    void Serve(const std::shared_ptr<engine::HttpTransfer>& transfer) {
        const std::string& url = transfer->options().url;
        const std::string md5 = url.substr(url.rfind('/') + 1);
        const auto it = served.find(md5);
        fake->Respond(transfer, it == served.end() ? engine::FakeHttpResponse(404)
                                                   : engine::FakeHttpResponse(200, it->second));
    }

    std::shared_ptr<engine::FakeHttpBackend> fake;
    std::map<std::string, std::string> served;  // by MD5
};

TEST_F(VerifyRepairTest, TheRepairFetchesEveryBrokenFileAgainAndReportsTheShareOfFilesStarted) {
    DownloadMgr* group = Group();
    std::string list = Cached("sound", "sound bytes") + "\n";
    std::vector<std::string> paths;
    for (int i = 0; i < 8; ++i) {
        paths.push_back("broken/" + std::to_string(i));
        list += Broken(paths.back(), "fresh bytes " + std::to_string(i)) + "\n";
    }
    DataFile("AssetBundles/broken/3", "stale");
    CachedList(group, list);
    const auto routine = StartWholeCheck(group);
    RunUntilDoneOrAsked(routine, rec);
    ASSERT_TRUE(rec.continueFix);
    (*rec.continueFix)(true);

    std::vector<std::string> requested;
    std::optional<std::string> whileThird;
    while (auto transfer = NextTransfer(routine)) {
        requested.push_back(transfer->options().url);
        if (requested.size() == 3) {
            engine::FrameLoop::Step(0.1f);  // a frame with the third file in flight
            whileThird = rec.events.back();
        }
        Serve(transfer);
        engine::FrameLoop::Step(0.1f);
    }
    ASSERT_TRUE(RunUntilEnded(routine));
    EXPECT_EQ(whileThird, "fix:37.5");
    // The pass walks the list from its end.
    ASSERT_EQ(requested.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(requested[i], kBase + engine::Md5Hex("fresh bytes " + std::to_string(7 - i)));
        EXPECT_EQ(Read(BundleFile(paths[i])), "fresh bytes " + std::to_string(i));
    }
    EXPECT_EQ(rec.events[rec.events.size() - 2], "fix:100.0");
    EXPECT_EQ(rec.events.back(), "fixComplete");
    EXPECT_EQ(rec.events[2], "fix:0.0");
    // Repair mode: nothing appended, no entry removed, no version file.
    EXPECT_EQ(group->state, DownloadState::UpdateSuccess);
    EXPECT_EQ(Read(*group->cachedHashPath), list);
    ASSERT_TRUE(group->toUpdate);
    EXPECT_EQ(group->toUpdate->size(), 8u);
    EXPECT_FALSE(Exists(DataPath(*group->localVersionFile)));
}

TEST_F(VerifyRepairTest, AFailedRepairIsReportedAsCompleteToo) {
    DownloadMgr* group = Group();
    CachedList(group, "lost,4," + engine::Md5Hex("lost") + "\n");
    const auto routine = group->StartRoutine(group->VerifyResources(
        {"lost"}, nullptr, nullptr, rec.Broken(), rec.Fix(), rec.FixComplete()));
    RunUntilDoneOrAsked(routine, rec);
    ASSERT_TRUE(rec.continueFix);
    EXPECT_EQ(rec.events, (std::vector<std::string>{"broken:4B"}));
    (*rec.continueFix)(true);
    size_t attempts = 0;
    while (auto transfer = NextTransfer(routine)) {
        ++attempts;
        Serve(transfer);  // 404
        engine::FrameLoop::Step(0.1f);
    }
    ASSERT_TRUE(RunUntilEnded(routine));
    EXPECT_EQ(attempts, 5u);
    EXPECT_EQ(group->state, DownloadState::UpdateFailure);
    EXPECT_EQ(group->errorCode, 4);
    EXPECT_EQ(rec.events.back(), "fixComplete");
    EXPECT_FALSE(Exists(BundleFile("lost")));
}

}  // namespace
}  // namespace groups_test
