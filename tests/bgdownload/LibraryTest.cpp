// The simulated download library behind the real bridge, downloading from a loopback CDN: each
// handed line reported once, files renamed into place only after their MD5 matched, lines that
// leave the root never requested, and pause, cancel, destroy and queued runs.
#include "platform/android/TextMessages.h"
#include "tests/bgdownload/LibraryFixture.h"

namespace bgdownload_test {
namespace {

using DRNormalTool::DownloadTool;

TEST_F(LibraryTest, EveryLineIsDownloadedVerifiedAndReportedOnceThenTheEnd) {
    UseLibrary();
    std::vector<std::string> lines;
    for (int i = 0; i < 5; ++i) {
        // The size and the fill character both change with i, from 1000 bytes of 'a' up to 1004
        // bytes of 'e', so the five files have five different MD5s. Files with equal bytes would
        // share one address in the CDN's content folder.
        lines.push_back(Serve("ui/f" + std::to_string(i) + ".ab", std::string(1000 + i, 'a' + i)));
    }
    // Base() dereferences cdn, so the CDN must exist before the Download call builds its
    // arguments.
    StartCdn();
    DownloadTool::Download(Base(), root, lines);
    ASSERT_TRUE(WaitForEnds(1));
    // WaitForEnds takes this same mutex on each poll, so the lock is taken only after it has
    // returned. It guards files, ends, progress and events, which the listeners fill.
    std::lock_guard lock(mutex);
    ASSERT_EQ(files.size(), 5u);
    std::set<std::string> reported;
    for (const FileReport& file : files) {
        EXPECT_EQ(file.result, 0) << file.msg;
        reported.insert(file.path + "," + std::to_string(file.size) + "," + file.md5);
        EXPECT_EQ(Disk(file.path), contents[file.path]);
    }
    // Reports are compared as a set, so their order is free. A set hides duplicates, which is why
    // the count of 5 is checked first: five reports that form the same five lines mean one report
    // for each line.
    EXPECT_EQ(reported, std::set<std::string>(lines.begin(), lines.end()));
    EXPECT_EQ(ends, (std::vector<std::pair<int, std::string>>{{0, ""}}));
    EXPECT_EQ(events.back(), "end");
    EXPECT_TRUE(Temporaries().empty());
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().total, 5);
    EXPECT_EQ(progress.back().done, 5);
    EXPECT_EQ(progress.back().failed, 0);
    // The offset in the last progress report is the sum of all sizes: 1000 + 1001 + 1002 + 1003 +
    // 1004 = 5010.
    EXPECT_EQ(progress.back().offset, 5 * 1000 + 10);
    EXPECT_EQ(cdn->log().size(), 5u);
}

// A line whose path is absolute, has a ".." part or a NUL, or that lacks a field, is reported
// failed and never requested; a base ending in "/" is not doubled.
TEST_F(LibraryTest, RefusedLinesAreReportedFailedAndNeverRequested) {
    UseLibrary();
    const std::string good = Serve("ok.ab", "good bytes");
    const std::string bytes = "outside";
    const std::string md5 = engine::Md5Hex(bytes);
    // The bytes are really stored on the CDN, so a bad line that got through could be downloaded
    // and written. The checks below then fail for a missing refusal instead of passing because the
    // content was absent.
    temp.Write("cdn/android/resource/" + md5, bytes);
    // The first three paths lead out of the root: "a/../../x" enters one folder and climbs two.
    // The NUL case passes the length 3, since the string would otherwise end at "a". "short" has
    // no size field, and the last line hides the climb in its MD5 field, which would become part
    // of the request address.
    const std::vector<std::string> refused = {
        "/etc/x," + std::to_string(bytes.size()) + "," + md5,
        "../x," + std::to_string(bytes.size()) + "," + md5,
        "a/../../x," + std::to_string(bytes.size()) + "," + md5,
        std::string("a\0b", 3) + "," + std::to_string(bytes.size()) + "," + md5,
        "short," + md5,
        "ui/q.ab,7,../../x",
    };
    std::vector<std::string> lines = refused;
    lines.push_back(good);
    StartCdn();
    DownloadTool::Download(Base() + "/", root, lines);
    ASSERT_TRUE(WaitForEnds(1));
    std::lock_guard lock(mutex);
    // Refused lines count as reports too: six refused and one good make seven.
    ASSERT_EQ(files.size(), lines.size());
    for (const FileReport& file : files) {
        EXPECT_EQ(file.result, file.path == "ok.ab" ? 0 : 1) << file.path;
    }
    // One failed file is enough to turn the result of the whole run to 1, although ok.ab
    // succeeded.
    EXPECT_EQ(ends.at(0).first, 1);
    EXPECT_EQ(RequestsFor(bytes), 0u);
    // The single request is the one for ok.ab. This also covers the line with a path in its MD5
    // field, which RequestsFor cannot match because it looks for the real MD5.
    ASSERT_EQ(cdn->log().size(), 1u);
    EXPECT_EQ(cdn->log()[0].target.find("//resource"), std::string::npos);
    EXPECT_EQ(cdn->log()[0].target.find("resource//"), std::string::npos);
    // Both "../x" and "a/../../x", taken from the root data/AssetBundles, would land on data/x.
    EXPECT_FALSE(std::filesystem::exists(temp.path() + "/data/x"));
}

TEST_F(LibraryTest, ABodyThatFailsItsMd5IsDeletedAndReportedFailed) {
    UseLibrary();
    const std::string bad = Serve("ui/bad.ab", "these bytes are altered");
    const std::string good = Serve("ui/good.ab", "these are not");
    // The rule names the address of bad.ab by its MD5, so good.ab is served untouched in the same
    // run. The lookup in contents needs the Serve call above, which fills it.
    StartCdn(1, {loopback::CdnFaultRule{
                    std::nullopt, "/android/resource/" + engine::Md5Hex(contents["ui/bad.ab"]),
                    loopback::CdnFault::Parse("bad-md5"), std::nullopt}});
    DownloadTool::Download(Base(), root, {bad, good});
    ASSERT_TRUE(WaitForEnds(1));
    std::lock_guard lock(mutex);
    ASSERT_EQ(files.size(), 2u);
    for (const FileReport& file : files) {
        EXPECT_EQ(file.result, file.path == "ui/bad.ab" ? 1 : 0) << file.path;
    }
    EXPECT_EQ(Disk("ui/bad.ab"), "<missing>");
    EXPECT_EQ(Disk("ui/good.ab"), contents["ui/good.ab"]);
    EXPECT_TRUE(Temporaries().empty());
    EXPECT_EQ(ends.at(0).first, 1);
}

TEST_F(LibraryTest, AListFileFormReadsItsLines) {
    UseLibrary();
    const std::string a = Serve("a.ab", "alpha");
    const std::string b = Serve("b/b.ab", "beta");
    // The list mixes a CRLF ending, an empty line and an LF ending. A carriage return left on the
    // first line would become part of its MD5 field, and an empty line taken as a file would count
    // as a failure; either would spoil the result 0 expected below.
    const std::string list = temp.Write("list.txt", a + "\r\n\n" + b + "\n");
    StartCdn();
    DRDownloadCore::DrDownloadSDK::Instance().Download(Base(), root, false, list);
    ASSERT_TRUE(WaitForEnds(1));
    EXPECT_EQ(Disk("a.ab"), "alpha");
    EXPECT_EQ(Disk("b/b.ab"), "beta");
    EXPECT_EQ(ends.at(0).first, 0);
}

TEST_F(LibraryTest, PauseHoldsNewTransfersUntilResume) {
    UseLibrary();
    const std::string a = Serve("a.ab", "alpha");
    StartCdn();
    DownloadTool::OnPause();
    DownloadTool::Download(Base(), root, {a});
    // False is the wanted answer: the wait must run its full 300 ms without seeing a request.
    EXPECT_FALSE(cdn->WaitForRequests(1, std::chrono::milliseconds(300)));
    DownloadTool::OnResume();
    ASSERT_TRUE(WaitForEnds(1));
    EXPECT_EQ(ends.at(0).first, 0);
    EXPECT_EQ(Disk("a.ab"), "alpha");
}

// Cancel aborts the transfers, removes their temporary files, reports every unreported file
// failed and then the end with 1.
TEST_F(LibraryTest, CancelReportsEveryUnreportedFileFailedThenTheEnd) {
    UseLibrary();
    std::vector<std::string> lines;
    for (int i = 0; i < 4; ++i) {
        lines.push_back(Serve("c" + std::to_string(i) + ".ab", std::string(4096, 'c' + i)));
    }
    StartCdn(1, {loopback::CdnFaultRule{std::nullopt, "", loopback::CdnFault::Parse("hold 100"),
                                        std::nullopt}});
    DownloadTool::Download(Base(), root, lines);
    // Two held requests out of four lines mean that the cancel meets both kinds of file: two in
    // transfer and two not yet requested.
    ASSERT_TRUE(cdn->WaitForHeld(2));
    DownloadTool::CancelDownload();
    ASSERT_TRUE(WaitForEnds(1));
    std::lock_guard lock(mutex);
    ASSERT_EQ(files.size(), 4u);
    for (const FileReport& file : files) {
        EXPECT_EQ(file.result, 1);
        EXPECT_EQ(Disk(file.path), "<missing>");
    }
    EXPECT_EQ(ends, (std::vector<std::pair<int, std::string>>{{1, "cancelled"}}));
    EXPECT_EQ(events.back(), "end");
    EXPECT_TRUE(Temporaries().empty());
    // The two waiting files were reported failed without ever being requested.
    EXPECT_EQ(cdn->log().size(), 2u);
}

// onDestroy stops the run, reports nothing more and joins the library's threads before it
// returns: no report arrives afterwards and no temporary file is left.
TEST_F(LibraryTest, DestroyDuringARunStopsItSilently) {
    UseLibrary();
    std::vector<std::string> lines;
    for (int i = 0; i < 4; ++i) {
        lines.push_back(Serve("d" + std::to_string(i) + ".ab", std::string(4096, 'd' + i)));
    }
    StartCdn(1, {loopback::CdnFaultRule{std::nullopt, "", loopback::CdnFault::Parse("hold 100"),
                                        std::nullopt}});
    DownloadTool::Download(Base(), root, lines);
    ASSERT_TRUE(cdn->WaitForHeld(2));
    DownloadTool::OnDestroy();
    size_t reports = 0;
    {
        std::lock_guard lock(mutex);
        reports = files.size() + ends.size();
    }
    // Letting the held responses go and then running the dispatcher gives any leftover transfer or
    // posted report its chance to show up before the counts are compared.
    cdn->ReleaseHeld();
    engine::Dispatcher::RunPending();
    std::lock_guard lock(mutex);
    EXPECT_EQ(files.size() + ends.size(), reports);
    EXPECT_TRUE(ends.empty());
    EXPECT_TRUE(Temporaries().empty());
    for (const std::string& line : lines) {
        // The path is the part before the first comma: "d0.ab" from "d0.ab,4096," and the MD5.
        EXPECT_EQ(Disk(line.substr(0, line.find(','))), "<missing>");
    }
}

TEST_F(LibraryTest, ADownloadDuringARunWaitsForItsEnd) {
    UseLibrary();
    const std::string first = Serve("first.ab", std::string(2048, 'f'));
    const std::string second = Serve("second.ab", std::string(2048, 's'));
    // Only first.ab is held, so a second run that started too early would get its request through
    // and be seen by the wait below.
    StartCdn(1, {loopback::CdnFaultRule{std::nullopt,
                                        "/android/resource/" + engine::Md5Hex(contents["first.ab"]),
                                        loopback::CdnFault::Parse("hold 10"), 1}});
    DownloadTool::Download(Base(), root, {first});
    ASSERT_TRUE(cdn->WaitForHeld(1));
    DownloadTool::Download(Base(), root, {second});
    EXPECT_FALSE(cdn->WaitForRequests(2, std::chrono::milliseconds(300)));
    cdn->ReleaseHeld();
    ASSERT_TRUE(WaitForEnds(2));
    std::lock_guard lock(mutex);
    // The order of events shows that the runs do not overlap: the first end comes before any
    // report of the second file, and each Download call has its own end.
    EXPECT_EQ(events, (std::vector<std::string>{"file first.ab", "end", "file second.ab", "end"}));
    EXPECT_EQ(Disk("second.ab"), contents["second.ab"]);
}

// By setting the library reports through text messages to the receiver object; the main thread
// delivers them, and the data folder ends the same.
TEST_F(LibraryTest, TheTextMessageRoadGivesTheSameFilesAndReports) {
    android::download::DownloadLibrarySettings settings;
    settings.textMessages = true;
    settings.receiverObject = DRDownloadCore::DrDownloadSDK::ReceiverName();
    UseLibrary(settings);
    // The comma is in the file's bytes, not in its path, so the line still splits into three
    // fields.
    const std::string a = Serve("m/a.ab", "alpha, with a comma");
    const std::string b = Serve("m/b.ab", std::string(70000, 'b'));
    StartCdn();
    DownloadTool::Download(Base(), root, {a, b});
    ASSERT_TRUE(WaitForEnds(1));
    std::lock_guard lock(mutex);
    ASSERT_EQ(files.size(), 2u);
    for (const FileReport& file : files) {
        EXPECT_EQ(file.result, 0);
        EXPECT_EQ(Disk(file.path), contents[file.path]);
    }
    EXPECT_EQ(ends.at(0).first, 0);
    // The text is 19 bytes long, so the final offset is 70019.
    EXPECT_EQ(progress.back().offset, 70000 + 19);
}

}  // namespace
}  // namespace bgdownload_test
