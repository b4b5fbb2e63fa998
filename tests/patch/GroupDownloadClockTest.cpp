// Group downloads on the virtual clock with the driven HTTP backend: the requests' options for
// files at and above the in-memory limit, and the pass's time-out, which grows with the size.
#include "platform/core/Time.h"
#include "platform/net/FakeHttpBackend.h"
#include "tests/patch/GroupDownloadFixture.h"

namespace groups_test {
namespace {

class GroupDownloadClockTest : public GroupDownloadTest {
protected:
    GroupDownloadClockTest() { engine::Http::SetBackend(fake); }

    std::shared_ptr<engine::FakeHttpBackend> fake = std::make_shared<engine::FakeHttpBackend>();
};

TEST_F(GroupDownloadClockTest, FilesAboveTheLimitStreamIntoATemporaryFileBesideTheirPath) {
    DownloadMgr* group = ReadyGroup({{"ui/at", "50000", std::string(32, 'a')},
                                     {"ui/above", "50001", std::string(32, 'b')},
                                     {"ui/odd", "many", std::string(32, 'c')}});
    Addresses(group, {"http://cdn0.test/"});
    group->UpdateF("ui/at");
    group->UpdateF("ui/above");
    group->UpdateF("ui/odd");
    group->UpdateBigF("ui/at");  // refused: already in flight
    const auto requests = fake->requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].url, "http://cdn0.test/android/resource/" + std::string(32, 'a'));
    EXPECT_TRUE(requests[0].downloadFile.empty());
    EXPECT_EQ(requests[0].maxMemoryBytes, 50000u);
    EXPECT_EQ(requests[1].downloadFile, Bundle("ui/above.tmp"));
    // A size that is no byte count is never trusted to fit in memory.
    EXPECT_EQ(requests[2].downloadFile, Bundle("ui/odd.tmp"));
    for (const auto& request : requests) {
        EXPECT_EQ(request.stallLimit, group->hashListStallLimit);
    }
    // UpdateBigF streams whatever the size.
    Ready(group, {{"ui/tiny", "10", std::string(32, 'e')}});
    group->UpdateBigF("ui/tiny");
    ASSERT_EQ(fake->requests().size(), 4u);
    EXPECT_EQ(fake->requests()[3].downloadFile, Bundle("ui/tiny.tmp"));
    EXPECT_TRUE(DownloadMgr::IsUseBigFile(50001));
    EXPECT_FALSE(DownloadMgr::IsUseBigFile(50000));
}

TEST_F(GroupDownloadClockTest, ThePassTimesOutAfterItsLimitOfFrameTimeAndMovesToTheNextLine) {
    engine::Time::set_maximumDeltaTime(1000.0f);
    engine::Time::set_fixedDeltaTime(100.0f);
    struct Case {
        std::string size;
        int frames;  // of 500 s before the limit is passed
    };
    for (const Case& c : {Case{"61440000", 6}, Case{"102400000", 10}, Case{"1000", 6}}) {
        SCOPED_TRACE(c.size);
        messages.clear();
        const std::string md5(32, 'd');
        DownloadMgr* group = ReadyGroup({{"ui/slow", c.size, md5}});
        Addresses(group, {"http://cdn0.test/", "http://cdn1.test/"});
        group->UpdateD();
        ASSERT_EQ(fake->pending().size(), 1u);
        EXPECT_EQ(fake->pending()[0]->options().url, "http://cdn0.test/android/resource/" + md5);
        // The pass keeps its own limit.
        EXPECT_EQ(fake->pending()[0]->options().stallLimit.count(), 0);
        for (int frame = 0; frame < c.frames; ++frame) {
            engine::FrameLoop::Step(500.0f);
        }
        EXPECT_FALSE(Logs("Download timeout."));
        engine::FrameLoop::Step(500.0f);
        EXPECT_TRUE(Logs("Download timeout."));
        EXPECT_TRUE(Logs("ui/slow : " + md5));
        // The abort ends the request; the next pass asks the next line.
        engine::FrameLoop::Step(0.1f);
        const auto pending = fake->pending();
        ASSERT_EQ(pending.size(), 1u);
        EXPECT_EQ(pending[0]->options().url, "http://cdn1.test/android/resource/" + md5);
        EXPECT_EQ(group->_currentLine, 1);
        EXPECT_EQ(group->state, DownloadState::Updating);
        group->Clear();
        engine::FrameLoop::Step(0.1f);
        EXPECT_TRUE(fake->pending().empty());
    }
}

}  // namespace
}  // namespace groups_test
