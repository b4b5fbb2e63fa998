// The traversal corpus on the launch update's concurrent downloader and on the background
// download library, each handed the corpus line with a real CDN file's size and MD5: every file
// fails, no refused line is requested, and nothing outside the served content changes (the
// sentinels beside the save folder, beside the data folder and in an existing folder stay).
#include <gtest/gtest.h>

#include "tests/bgdownload/LibraryFixture.h"
#include "tests/patch/DownloaderFixture.h"
#include "tests/reliability/TraversalCorpus.h"

namespace {

using reliability::CorpusPath;

class TraversalLaunchTest : public downloader_test::DownloaderTest {};

TEST_F(TraversalLaunchTest, EveryCorpusPathFailsWithoutLeavingTheSaveFolder) {
    temp.Write("x", "beside the save folder");
    temp.Write("save/ui/kept", "a file in an existing folder");
    StartCdn();
    const reliability::TreeSnapshot snapshot(temp.path(), {"cdn"});
    const auto before = snapshot.Take();
    char seed = 'A';
    for (const CorpusPath& entry : reliability::LoadCorpus(temp.path())) {
        SCOPED_TRACE(entry.name);
        downloader_test::Record record;
        const auto line = Serve(entry.path, "bytes of " + std::string(1, seed++));
        const auto requests = Requests();
        downloader->StartDownload(List("Traversal", {line}, record));
        ASSERT_TRUE(RunToEnd());
        ASSERT_EQ(record.files.size(), 1u);
        EXPECT_FALSE(record.files[0].success);
        ASSERT_EQ(record.alls.size(), 1u);
        EXPECT_FALSE(record.alls[0].first);
        if (entry.refused) {
            EXPECT_EQ(Requests(), requests);
        }
        EXPECT_EQ(reliability::Differences(before, snapshot.Take()), "");
    }
}

class TraversalBackgroundLibraryTest : public bgdownload_test::LibraryTest {};

TEST_F(TraversalBackgroundLibraryTest, EveryCorpusPathIsReportedFailedWithoutLeavingTheRoot) {
    UseLibrary();
    temp.Write("x", "beside the data folder");
    temp.Write("data/x", "beside the bundle folder");
    temp.Write("data/AssetBundles/ui/kept", "a file in an existing folder");
    StartCdn();
    const reliability::TreeSnapshot snapshot(temp.path(), {"cdn"});
    const auto before = snapshot.Take();
    char seed = 'A';
    size_t runs = 0;
    for (const CorpusPath& entry : reliability::LoadCorpus(temp.path())) {
        SCOPED_TRACE(entry.name);
        const std::string bytes = "bytes of " + std::string(1, seed++);
        temp.Write("cdn/android/resource/" + engine::Md5Hex(bytes), bytes);
        DRNormalTool::DownloadTool::Download(
            Base(), root,
            {entry.path + "," + std::to_string(bytes.size()) + "," + engine::Md5Hex(bytes)});
        ASSERT_TRUE(WaitForEnds(++runs));
        {
            std::lock_guard lock(mutex);
            ASSERT_EQ(files.size(), runs);
            EXPECT_EQ(files.back().result, 1);
            EXPECT_EQ(ends.back().first, 1);
        }
        if (entry.refused) {
            EXPECT_EQ(RequestsFor(bytes), 0u);
        }
        EXPECT_TRUE(Temporaries().empty());
        EXPECT_EQ(reliability::Differences(before, snapshot.Take()), "");
    }
}

}  // namespace
