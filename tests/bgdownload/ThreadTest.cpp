// Threads of the background download. The main thread polls the flags and the progress values
// every frame and sets the progress listener again and again while the library reports files of
// two groups from two threads; once finished is seen, every effect of the run is visible. Quitting
// during a run stops the library before the quit returns: no report arrives afterwards and no
// temporary file is left. Run under ThreadSanitizer too.
#include <set>
#include <sstream>

#include "tests/bgdownload/BackgroundFixture.h"

namespace bgdownload_test {
namespace {

std::set<std::string> LineSet(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.insert(line);
        }
    }
    return lines;
}

std::vector<std::pair<std::string, std::string>> Files(const std::string& folder, int count) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < count; ++i) {
        files.emplace_back(folder + "/f" + std::to_string(i) + ".ab",
                           std::string(2000 + 97 * i, static_cast<char>('a' + i % 26)));
    }
    return files;
}

TEST_F(BackgroundTest, TheMainThreadPollsAndReplacesTheProgressListenerWhileTwoThreadsReport) {
    Groups(Files("ui", 12), Files("char", 12));
    Check();
    android::download::DownloadLibrarySettings settings;
    settings.workers = 2;
    settings.progressInterval = std::chrono::milliseconds(0);
    android::download::RegisterDownloadLibrary(settings);
    auto& mgr = Mgr();
    mgr.StartBGDownload(0, groups);
    int64_t seenOffset = 0;
    int frames = 0;
    const bool finished = engine::testing::PollUntil(
        [&] { return mgr.IsAllTaskFinished(); },
        [&] {
            seenOffset = std::max<int64_t>(seenOffset, mgr.currentSize.load());
            (void)mgr.completedCount.load();
            (void)mgr.speed();
            DRNormalTool::DownloadTool::SetProgressCallback(
                DRDownloadCore::ProgressDelegate::Base::Bind(&mgr, &DownloadBackgroundMgr::ProgressEvent));
            engine::FrameLoop::Step(1.0f / 30);
            ++frames;
        },
        std::chrono::seconds(30));
    ASSERT_TRUE(finished);
    EXPECT_FALSE(mgr.IsAnyTaskFailed());
    // Every file reported done is in its group's cached list, and nothing else is.
    for (size_t g = 0; g < groups.size(); ++g) {
        std::set<std::string> done;
        for (const auto& [path, bytes] : served) {
            if (groups[g]->FileDownloadState(path) == DownloadState::UpdateSuccess) {
                done.insert(HashLine(path, bytes));
            }
        }
        EXPECT_EQ(LineSet(CachedList(g)), done);
        EXPECT_EQ(done.size(), 12u);
    }
    EXPECT_GT(frames, 0);
}

// GameMain's quit calls DownloadTool.OnDestroy: the library stops and joins its threads first.
TEST_F(BackgroundTest, QuittingDuringARunStopsTheLibraryWithNoLaterReport) {
    Groups(Files("ui", 6), Files("char", 6), 1,
           {loopback::CdnFaultRule{std::nullopt, "", loopback::CdnFault::Parse("hold 500"),
                                   std::nullopt}});
    Check();
    android::download::RegisterDownloadLibrary();
    auto& mgr = Mgr();
    mgr.StartBGDownload(0, groups);
    ASSERT_TRUE(cdn->WaitForHeld(2));
    DRNormalTool::DownloadTool::OnDestroy();
    // After the quit nothing reaches the hub: a report now would find no listener.
    DRDownloadCore::DrDownloadEvent::Instance().Reset();
    const size_t errors = Logged(engine::LogType::Error).size();
    cdn->ReleaseHeld();
    for (int frame = 0; frame < 5; ++frame) {
        engine::FrameLoop::Step(1.0f / 30);
    }
    EXPECT_EQ(Logged(engine::LogType::Error).size(), errors);
    EXPECT_FALSE(mgr.IsAllTaskFinished());
    std::vector<std::string> temporaries;
    const std::string bundles = DataPath("AssetBundles");
    for (const auto& entry : Exists(bundles) ? std::filesystem::recursive_directory_iterator(bundles)
                                             : std::filesystem::recursive_directory_iterator()) {
        if (entry.path().extension() == ".tmp") {
            temporaries.push_back(entry.path().string());
        }
    }
    EXPECT_TRUE(temporaries.empty());
}

}  // namespace
}  // namespace bgdownload_test
