// End to end: a group's content made by gamehost-pack and served by a loopback CDN host is
// checked and downloaded; a downloaded file is then corrupted, the full check finds it, the
// repair fetches it again, and the next full check finds nothing broken.
#include <algorithm>
#include <map>

#include "host/patch/hash/HashUtil.h"
#include "platform/assets/TextFile.h"
#include "tests/patch/PackTool.h"
#include "tests/patch/VerifyFixture.h"

namespace groups_test {
namespace {

// Takes one group through download, damage, check and repair on content made by the real tool, so
// the tool's hash list and the group's reading of it are tested together. The steps build on each
// other: the tool must have run and the update must have ended in UpdateSuccess before a saved
// file is overwritten. StartVerify answers through a CheckRecorder, and the repair waits until the
// test calls the continueFix that came with the broken report.
constexpr const char* kEntry = "$DEFAULT_RES$1$0$5";

TEST_F(VerifyTest, ACorruptedDownloadIsFoundRepairedAndThenSound) {
    // 200 * 1024 = 204,800 bytes, the size expected in the log line further down. The bytes start
    // 0, 16, 32, 49, so the content is not uniform.
    std::string big(200 * 1024, '\0');
    for (size_t i = 0; i < big.size(); ++i) {
        big[i] = static_cast<char>((i * 131) >> 3);
    }
    const std::map<std::string, std::string> build = {
        {"char/hero", "hero"}, {"ui/login", "login screen"}, {"scene/big", big}};
    for (const auto& [path, bytes] : build) {
        temp.Write("bundles/" + path, bytes);
    }
    const std::string content = temp.path() + "/cdn";
    std::string output;
    ASSERT_EQ(RunPack("cdn --platform android --entry " + Quote(kEntry) + " " +
                          Quote(temp.path() + "/bundles") + " -o " + Quote(content),
                      &output),
              0)
        << output;
    DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.0.3", "");
    StartCdn(1);
    Addresses(group, Bases());
    // The group was made at 1.0.3, so 1.0.5 gives it an update. Nothing is cached yet, and all
    // three files are due.
    group->SetV(System::Version(1, 0, 5), kEntry);
    group->CheckD();
    ASSERT_TRUE(RunCheck(group));
    ASSERT_EQ(group->state, DownloadState::CheckToUpdate);
    ASSERT_EQ(group->toUpdate->size(), build.size());
    group->UpdateD();
    // Any state but Updating ends the wait, so a failed update shows in the next assertion and not
    // as a timeout.
    ASSERT_TRUE(engine::testing::PollUntil([&] { return group->state != DownloadState::Updating; },
                                           [] { engine::FrameLoop::Step(0.2f); },
                                           std::chrono::seconds(20)));
    ASSERT_EQ(group->state, DownloadState::UpdateSuccess);
    for (const auto& [path, bytes] : build) {
        ASSERT_EQ(Read(BundleFile(path)), bytes) << path;
    }
    // Reads the list anew at each call and sorts it, so the comparison after the repair ignores
    // line order.
    const auto sortedLines = [&] {
        auto lines = engine::SplitLines(Read(*group->cachedHashPath));
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    const std::vector<std::string> cachedLines = sortedLines();
    ASSERT_EQ(cachedLines.size(), build.size());

    // The streamed file is corrupted in place.
    std::string corrupted = big;
    // XOR with a nonzero value is sure to change the byte while the size stays the same, so only
    // the MD5 can reveal it.
    corrupted[1000] ^= 0x5a;
    DataFile("AssetBundles/scene/big", corrupted);
    group->StartVerify(rec.Check(), rec.Unbroken(), rec.Broken(), rec.Fix(), rec.FixComplete());
    ASSERT_TRUE(engine::testing::PollUntil([&] { return rec.continueFix.has_value(); },
                                           [] { engine::FrameLoop::Step(0.1f); },
                                           std::chrono::seconds(20)));
    // The reported size is the file's 204,800 bytes plus 1,024: 205,824 bytes, or 201KB.
    EXPECT_EQ(rec.events.back(),
              "broken:" + DramSel::CarvoskRuntime::HashUtil::BytesToString(200 * 1024 + 1024));
    EXPECT_TRUE(Logs("path:scene/big recordSize:204800 trueSize:204800 recordMd5:" +
                     engine::Md5Hex(big) + " trueMd5:" + engine::Md5Hex(corrupted)));
    (*rec.continueFix)(true);
    ASSERT_TRUE(engine::testing::PollUntil([&] { return rec.Has("fixComplete"); },
                                           [] { engine::FrameLoop::Step(0.1f); },
                                           std::chrono::seconds(20)));
    EXPECT_EQ(group->state, DownloadState::UpdateSuccess);
    EXPECT_EQ(Read(BundleFile("scene/big")), big);
    // The refetch at the server's version keeps every served line (in the server's order); the
    // repair appends none.
    EXPECT_EQ(sortedLines(), cachedLines);

    // A new recorder, because the first still holds its continueFix and would end the next wait at
    // once.
    CheckRecorder again;
    group->StartVerify(again.Check(), again.Unbroken(), again.Broken(), again.Fix(),
                       again.FixComplete());
    // Waits for either outcome, so a file that is still broken fails the test without using up the
    // 20 s.
    ASSERT_TRUE(engine::testing::PollUntil(
        [&] { return again.Has("unbroken") || again.continueFix.has_value(); },
        [] { engine::FrameLoop::Step(0.1f); }, std::chrono::seconds(20)));
    EXPECT_TRUE(again.Has("unbroken"));
}

}  // namespace
}  // namespace groups_test
