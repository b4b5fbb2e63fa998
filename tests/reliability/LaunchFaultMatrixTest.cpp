// The launch update's row of the CDN fault matrix, on the concurrent downloader with the driven
// HTTP backend on the virtual clock: a fault that outlasts the run fails the file and the list
// and leaves no ".tmp" file (nothing torn at a final path); once it is gone, the next run (the
// front's next CDN address) fetches the file whole.
#include <gtest/gtest.h>

#include "platform/crypto/Md5.h"
#include "tests/patch/DownloaderFixture.h"
#include "tests/reliability/FaultDriver.h"

namespace {

// Drives a downloader through a scripted CDN without real network or waiting. A test builds a list
// with ListAt, whose callbacks write each file's result and the list's result into a Record, then
// hands it to the downloader and calls Run. Run alternates CDN answers with frame steps until the
// test's condition holds. The backend, the CDN and the save folder are shared by both runs of a
// round, so what the first run leaves on disk is what the second one meets.
class LaunchFaultTest : public downloader_test::DownloaderTest {
protected:
    // Member initializers run before this body, so the backend already exists when it is
    // installed.
    LaunchFaultTest() { engine::Http::SetBackend(fake); }

    std::shared_ptr<downloader_test::DownloadListInfo> ListAt(const std::string& base,
                                             const std::vector<downloader_test::Entry>& entries,
                                             downloader_test::Record& record) {
        // The callbacks keep this raw pointer, so the Record must outlive the download.
        downloader_test::Record* r = &record;
        return std::make_shared<downloader_test::DownloadListInfo>(
            "Launch", base, save, entries,
            Velmorant::DownloadTool::SingleFileCallback::FromFunctor(
                [r](bool success, std::shared_ptr<downloader_test::DownloadFileInfo> file,
                    const callbacks::NullableText& message) {
                    r->files.push_back({success, file->shortPath, message.str()});
                },
                r),
            Velmorant::DownloadTool::AllFilesCallback::FromFunctor(
                [r](bool success, const callbacks::NullableText& message) {
                    r->alls.emplace_back(success, message.str());
                },
                r),
            Velmorant::DownloadTool::ProgressCallback::FromFunctor(
                [](int, int, int, int64_t, int64_t, const callbacks::NullableText&) {}, r));
    }
    // At most 400 steps of 0.1 s, about 40 virtual seconds. The final call to done() counts a
    // result that arrives in the last step.
    bool Run(const std::function<bool()>& done) {
        for (int i = 0; i < 400 && !done(); ++i) {
            cdn.Answer();
            engine::FrameLoop::Step(0.1f);
        }
        return done();
    }

    std::shared_ptr<engine::FakeHttpBackend> fake = std::make_shared<engine::FakeHttpBackend>();
    // Declared after the backend because it is initialized from it.
    reliability::DrivenCdn cdn{fake};
};

TEST_F(LaunchFaultTest, AFaultFailsTheFileAndTheListAndTheNextAddressFetchesIt) {
    // (Qualified: the fixture has a member of that name.)
    using F = reliability::Fault;
    const F faults[] = {F::BadMd5, F::CutShort, F::Dropped, F::NotFound, F::HostDown, F::Held};
    for (const F fault : faults) {
        SCOPED_TRACE(reliability::Name(fault));
        // The previous round ends with both files saved, which would spoil the checks for absence
        // below.
        std::filesystem::remove_all(save);
        std::filesystem::create_directories(save);
        cdn = reliability::DrivenCdn(fake);
        const std::string good = std::string(70000, 'g'), other = std::string(2000, 'o');
        const downloader_test::Entry a{"ui/a", std::to_string(good.size()), engine::Md5Hex(good)};
        const downloader_test::Entry b{"ui/b", std::to_string(other.size()), engine::Md5Hex(other)};
        // Content is served under its MD5, so a[2] is both the URL's last part and the expected
        // hash.
        cdn.Serve("/android/resource/" + a[2], good);
        cdn.Serve("/android/resource/" + b[2], other);
        cdn.SetFault(fault, "/android/resource/" + a[2], -1, true);

        downloader_test::Record failed;
        downloader->StartDownload(ListAt("http://cdn0.test/android/resource", {a, b}, failed));
        // Waiting for idle as well as the list's result keeps the second list from starting during
        // the first.
        ASSERT_TRUE(Run([&] { return !failed.alls.empty() && !downloader->IsBusy(); }));
        EXPECT_EQ(failed.Failed(), 1u) << failed.Failures();
        EXPECT_FALSE(failed.alls[0].first);
        EXPECT_FALSE(std::filesystem::exists(SavedPath("ui/a")));
        // The unaffected file is kept although its list failed, so the retry names only ui/a.
        EXPECT_EQ(engine::Md5OfFile(SavedPath("ui/b")).md5, b[2]);
        EXPECT_TRUE(TempFiles().empty());

        cdn.Heal();
        downloader_test::Record retried;
        downloader->StartDownload(ListAt("http://cdn1.test/android/resource", {a}, retried));
        ASSERT_TRUE(Run([&] { return !retried.alls.empty() && !downloader->IsBusy(); }));
        EXPECT_TRUE(retried.alls[0].first) << retried.Failures();
        EXPECT_EQ(engine::Md5OfFile(SavedPath("ui/a")).md5, a[2]);
        // 0 is cdn0.test and 1 is cdn1.test: the file was requested at both addresses.
        EXPECT_EQ(cdn.Lines("/android/resource/" + a[2]), (std::vector<int>{0, 1}));
        EXPECT_TRUE(TempFiles().empty());
    }
}

}  // namespace
