// Threads: the library reports videos from two threads of its own while the main thread keeps
// replacing the video listener; the simulated library's own thread reports recordings while
// the main thread polls.
#include <atomic>

#include "DeviceToolFixture.h"
#include "host/sdk/devicetool/DrToolAndroid.h"
#include "host/sdk/devicetool/DrToolProxies.h"
#include "host/sdk/normaltool/RecordTool.h"

namespace devicetools_test {
namespace {

TEST_F(DeviceToolTest, ReportsFromTwoThreadsMeetAListenerReplacedInALoop) {
    auto& bridge = static_cast<DRToolCore::DrToolAndroid&>(DRToolCore::DrToolSDK::Instance());
    std::atomic<int> heard{0};
    auto listener = [&] {
        return DRToolCore::SaveVideoDelegate::Base::FromFunctor(
            [&heard](bool, const callbacks::Str&) { heard.fetch_add(1); }, &heard);
    };
    DRToolCore::DrToolEvent::Instance().VideoEvent.Set(listener());
    constexpr int kReports = 200;
    std::atomic<bool> go{false};
    auto report = [&] {
        while (!go.load()) {
        }
        for (int i = 0; i < kReports; ++i) {
            bridge.recordCallback->Call("saveVideoResult", {true, std::string("ok")});
        }
    };
    std::thread first(report);
    std::thread second(report);
    go.store(true);
    for (int i = 0; i < kReports; ++i) {
        DRToolCore::DrToolEvent::Instance().VideoEvent.Set(listener());
    }
    first.join();
    second.join();
    EXPECT_EQ(heard.load(), 2 * kReports);
}

TEST_F(DeviceToolTest, TheLibraryThreadReportsRecordingsWhileTheMainThreadPolls) {
    std::atomic<int> started{0};
    std::atomic<int> stopped{0};
    for (int i = 0; i < 20; ++i) {
        (void)i;
        DRNormalTool::RecordTool::StartRecording(
            DRToolCore::StartScreenRecordDelegate::Base::FromFunctor([&](bool) { ++started; },
                                                                     &started),
            "f.mp4", 8, 8, 1, 30);
        // The start's report may still run on the library's thread while the stop goes out.
        DRNormalTool::RecordTool::StopRecording(
            DRToolCore::StopScreenRecordDelegate::Base::FromFunctor([&](bool) { ++stopped; },
                                                                    &stopped));
        DeviceToolLibrary::Drain();
    }
    EXPECT_EQ(started.load(), 20);
    EXPECT_EQ(stopped.load(), 20);
}

}  // namespace
}  // namespace devicetools_test
