// The concurrent downloader against loopback CDN hosts that hold chosen responses: how many
// files run at once and in which order, files shared between lists, every way a file can fail,
// the list reports, cancelling, and the progress reports on the virtual clock.
#include "host/patch/downloads/DownloadTexts.h"
#include "tests/patch/DownloaderFixture.h"

namespace downloader_test {
namespace {

namespace fs = std::filesystem;
namespace texts = download_texts;

// Drives whole download runs and compares the saved files, the callbacks caught in a Record, the
// requests the host counted and the downloader's own lists. Files registered with Serve go to
// StartDownload as lists, and RunUntil or RunToEnd then steps frames until a condition holds.
// Responses held by the host stop a run at a known point, so counts can be checked without relying
// on network speed; ReleaseHeld lets them go on. Some results arrive without a frame:
// StartDownload reports empty lists and refused paths itself, and Cancel reports its lists before
// it returns.
std::string Bytes(size_t count, char fill) {
    return std::string(count, fill);
}

TEST_F(DownloaderTest, SevenFilesStartFiveAtOnceAndTheRestAfterFilesFinish) {
    std::vector<Entry> entries;
    std::vector<loopback::CdnFaultRule> faults;
    for (int i = 0; i < 7; ++i) {
        // Each file has its own length and letter, so contents saved under the wrong path would
        // show.
        entries.push_back(Serve("f/" + std::to_string(i), Bytes(100 + i, char('a' + i))));
        // Files 0 and 1 are free to finish; the other five stay held.
        if (i >= 2) {
            faults.push_back(Fault(entries.back(), "hold"));
        }
    }
    StartCdn(faults);
    Record record;
    auto list = List("Seven", entries, record);
    downloader->StartDownload(list);
    EXPECT_TRUE(downloader->IsBusy());
    // StartDownload fills the five slots before any frame runs, which leaves 7 - 5 = 2 entries in
    // the queue.
    EXPECT_EQ(downloader->_activeFileInfoList.size(), 5u);
    EXPECT_EQ(list->_downloadQueue.size(), 2u);

    // Frame by frame: a file starts only when one in flight has finished.
    ASSERT_TRUE(RunUntil([&] {
        // Entries that left the queue have started. With one file finished at most 5 + 1 = 6 may
        // have started, so a slot is refilled only after its file has reported.
        const size_t started = 7 - list->_downloadQueue.size();
        EXPECT_LE(started, 5 + record.files.size());
        return cdn->heldCount() == 5;
    }));
    // The two free files made room for the last two, so all seven are requested while five are
    // still held.
    EXPECT_EQ(record.files.size(), 2u);
    EXPECT_EQ(Requests(), 7u);
    EXPECT_TRUE(list->_downloadQueue.empty());
    cdn->ReleaseHeld();
    ASSERT_TRUE(RunToEnd());
    EXPECT_LE(cdn->peakInFlight(0), 5u);
    EXPECT_EQ(record.Failed(), 0u) << record.Failures();
    EXPECT_EQ(record.alls, (std::vector<std::pair<bool, std::string>>{{true, ""}}));
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(Read(SavedPath("f/" + std::to_string(i))), Bytes(100 + i, char('a' + i)));
    }
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_EQ(Count(std::string(texts::kRemoveListInfo) + "Seven"), 1u);
    EXPECT_EQ(Count(texts::kClearData), 1u);
    EXPECT_EQ(downloader->state, MultiFileDownloader::DownloadState::None);
}

TEST_F(DownloaderTest, NeverMoreThanFiveRequestsOverAllLists) {
    std::vector<Entry> a, b;
    for (int i = 0; i < 4; ++i) {
        a.push_back(Serve("a/" + std::to_string(i), "a" + std::to_string(i)));
        b.push_back(Serve("b/" + std::to_string(i), "b" + std::to_string(i)));
    }
    // With no path set, the rule holds each response of both lists.
    loopback::CdnFaultRule hold;
    hold.fault = loopback::CdnFault::Parse("hold");
    StartCdn({hold});
    Record ra, rb;
    downloader->StartDownload(List("A", a, ra));
    downloader->StartDownload(List("B", b, rb));
    ASSERT_TRUE(RunUntil([&] { return cdn->heldCount() == 5; }));
    // One more frame with the slots full must not start a sixth request. The limit is shared: with
    // four files in each list, a limit per list would let eight run.
    engine::FrameLoop::Step(0.1f);
    EXPECT_EQ(Requests(), 5u);
    EXPECT_EQ(downloader->_activeFileInfoList.size(), 5u);
    cdn->ReleaseHeld();
    // The first release frees five slots, and the remaining 8 - 5 = 3 files start and are held in
    // their turn, so a second release is needed for the run to end.
    ASSERT_TRUE(RunUntil([&] { return cdn->heldCount() == 3; }));
    cdn->ReleaseHeld();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(Requests(), 8u);
    EXPECT_LE(cdn->peakInFlight(0), 5u);
    for (const auto& request : cdn->log()) {
        EXPECT_LE(request.inFlight, 5u);
    }
    EXPECT_EQ(ra.alls, (std::vector<std::pair<bool, std::string>>{{true, ""}}));
    EXPECT_EQ(rb.alls, (std::vector<std::pair<bool, std::string>>{{true, ""}}));
}

TEST_F(DownloaderTest, TwoListsTakeTurnsWhileBothHaveEntries) {
    std::vector<Entry> a, b;
    for (int i = 0; i < 3; ++i) {
        a.push_back(Serve("a/" + std::to_string(i), "a" + std::to_string(i)));
        b.push_back(Serve("b/" + std::to_string(i), "b" + std::to_string(i)));
    }
    StartCdn();
    Record ra, rb;
    downloader->maxConcurrentDownloads = 0;  // both lists wait until the turn order is watched
    downloader->StartDownload(List("A", a, ra));
    downloader->StartDownload(List("B", b, rb));
    // With a limit of 0 the lists are accepted but nothing starts. Otherwise the first
    // StartDownload would take three slots for A before B had joined.
    ASSERT_TRUE(downloader->_activeFileInfoList.empty());
    downloader->maxConcurrentDownloads = 5;
    // A single frame fills the five slots, and the active list is in starting order, so the first
    // letters of the paths spell the turns. B, at index 1, goes first, and one file of A is left
    // over.
    engine::FrameLoop::Step(0.1f);
    std::string order;
    for (const auto& file : downloader->_activeFileInfoList) {
        order += file->shortPath.substr(0, 1);
    }
    // The turn starts after the list that gave last (index 0 before any file).
    EXPECT_EQ(order, "babab");
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(ra.files.size() + rb.files.size(), 6u);
    EXPECT_EQ(ra.Failed() + rb.Failed(), 0u);
}

TEST_F(DownloaderTest, AFileNamedByTwoListsIsRequestedOnceUnlessTheFirstFails) {
    const Entry shared = Serve("s/one", "shared bytes");
    StartCdn();
    struct Case {
        std::optional<std::string> firstFault;
        size_t requests;
        bool firstSucceeds;
    };
    // In the first round one request serves both lists. In the second the request of the first
    // list fails, and the second list fetches the file itself, which makes two requests.
    for (const Case& c : {Case{std::nullopt, 1, true}, Case{"status 500", 2, false}}) {
        SCOPED_TRACE(c.firstFault.value_or("none"));
        cdn->ClearFaults();
        if (c.firstFault) {
            auto rule = Fault(shared, *c.firstFault);
            // The fault hits one request only, so the retry for the second list gets good bytes.
            rule.count = 1;
            cdn->AddFault(rule);
        }
        // Without this the second round could find the file saved by the first and pass on old
        // bytes.
        fs::remove(SavedPath("s/one"));
        // The host's count runs on through both rounds, so only the difference belongs to this
        // one.
        const size_t before = Requests();
        Record first, second;
        downloader->StartDownload(List("First", {shared}, first));
        downloader->StartDownload(List("Second", {shared}, second));
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(Requests() - before, c.requests);
        ASSERT_EQ(first.files.size(), 1u);
        EXPECT_EQ(first.files[0].success, c.firstSucceeds);
        ASSERT_EQ(second.files.size(), 1u);
        EXPECT_TRUE(second.files[0].success);
        EXPECT_EQ(Read(SavedPath("s/one")), "shared bytes");
    }
}

TEST_F(DownloaderTest, TheSameBytesAtAnotherPathAreFetchedOnceAndSavedAtBothPaths) {
    const Entry one = Serve("x/one", "the same bundle");
    // Only "x/one" is given to the host. "y/two" takes over the other two fields of its entry, so
    // the two differ in path alone.
    const Entry two = {"y/two", one[1], one[2]};
    StartCdn();
    Record record;
    downloader->StartDownload(List("Twins", {one, two}, record));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(Requests(), 1u);
    EXPECT_EQ(record.Failed(), 0u) << record.Failures();
    EXPECT_EQ(Read(SavedPath("x/one")), "the same bundle");
    EXPECT_EQ(Read(SavedPath("y/two")), "the same bundle");
    EXPECT_TRUE(TempFiles().empty());
}

TEST_F(DownloaderTest, EveryFailedFileLeavesNoFinalFileAndNoTemporaryFile) {
    const std::string bytes = Bytes(4000, 'z');
    StartCdn();
    struct Case {
        std::string fault;  // empty: the final path is a folder
        std::string messageStart;
    };
    int number = 0;
    for (const Case& c : {Case{"bad-md5", "md5 mismatch: expected "}, Case{"truncate 100", ""},
                          Case{"drop", ""}, Case{"hold 100", ""}, Case{"", ""}}) {
        SCOPED_TRACE(c.fault);
        const std::string path = "fail/" + std::to_string(number++);
        // The path is added to the content so that no two rounds share the same bytes.
        const Entry entry = Serve(path, bytes + path);
        cdn->ClearFaults();
        if (c.fault.empty()) {
            // Nothing is wrong with the response here; the folder only keeps the file from being
            // put in its place.
            fs::create_directories(SavedPath(path));
        } else {
            cdn->AddFault(Fault(entry, c.fault));
        }
        Record record;
        auto list = List("Fail", {entry}, record);
        // Ends the "hold 100" round, whose response stops after 100 bytes and is not released
        // until the loop is over.
        list->stallLimit = std::chrono::milliseconds(300);
        downloader->StartDownload(list);
        ASSERT_TRUE(RunToEnd());
        ASSERT_EQ(record.files.size(), 1u);
        EXPECT_FALSE(record.files[0].success);
        EXPECT_FALSE(record.files[0].message.empty());
        // An empty messageStart compares two empty texts and so accepts any message; the line
        // before still demands that there is one.
        EXPECT_EQ(record.files[0].message.substr(0, c.messageStart.size()), c.messageStart);
        if (c.fault.empty()) {
            // The folder that stood in the way must not be removed by the failure.
            EXPECT_TRUE(fs::is_directory(SavedPath(path)));
        } else {
            EXPECT_FALSE(fs::exists(SavedPath(path)));
        }
        EXPECT_TRUE(TempFiles().empty());
        EXPECT_EQ(record.alls,
                  (std::vector<std::pair<bool, std::string>>{
                      {false, "Fail list 1 files download finished. 1 files failed."}}));
    }
    cdn->ReleaseHeld();
}

TEST_F(DownloaderTest, PathsLeavingTheSaveFolderFailAtOnceWithoutARequest) {
    StartCdn();
    Record record;
    // The files are served, so a request would have succeeded and the failures can come only from
    // the path rule. "a/../b" is refused although it would end up inside the save folder.
    downloader->StartDownload(
        List("Paths", {Serve("../x", "x"), Serve("/abs", "abs"), Serve("a/../b", "b")}, record));
    // No frame has run yet: the three failures were reported during StartDownload.
    ASSERT_EQ(record.files.size(), 3u);
    for (const auto& file : record.files) {
        EXPECT_FALSE(file.success);
        EXPECT_EQ(file.message, texts::kPathOutside + file.path);
    }
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(Requests(), 0u);
    EXPECT_FALSE(fs::exists(temp.path() + "/x"));
    EXPECT_FALSE(fs::exists(SavedPath("b")));
    EXPECT_EQ(record.alls, (std::vector<std::pair<bool, std::string>>{
                               {false, "Paths list 3 files download finished. 3 files failed."}}));
}

TEST_F(DownloaderTest, AListReportsItsFailuresOnceAndTheRunClearsItself) {
    std::vector<Entry> entries;
    for (int i = 0; i < 10; ++i) {
        const std::string path = "ten/" + std::to_string(i);
        // Two entries are unknown to the host. The other eight must still be fetched, so a failure
        // does not stop its list.
        entries.push_back(i == 3 || i == 7 ? Missing(path) : Serve(path, "file " + path));
    }
    StartCdn();
    Record record;
    downloader->StartDownload(List("Ten", entries, record));
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(record.files.size(), 10u);
    EXPECT_EQ(record.Failed(), 2u) << record.Failures();
    EXPECT_EQ(record.alls, (std::vector<std::pair<bool, std::string>>{
                               {false, "Ten list 10 files download finished. 2 files failed."}}));
    EXPECT_EQ(Count(texts::kClearData), 1u);
    EXPECT_FALSE(downloader->IsBusy());
    // Lists and finished checksums are emptied at the end, so nothing of this run carries over
    // into the next.
    EXPECT_TRUE(downloader->_listInfoLists.empty());
    EXPECT_TRUE(downloader->_finishedMD5Set.empty());
}

TEST_F(DownloaderTest, AListWithoutEntriesReportsAtOnceAndNeverJoinsTheRun) {
    StartCdn();
    Record empty;
    downloader->StartDownload(List("Empty", {}, empty));
    // The report comes from within StartDownload, as no frame has been stepped.
    EXPECT_EQ(empty.alls, (std::vector<std::pair<bool, std::string>>{{true, ""}}));
    EXPECT_EQ(Count(std::string(texts::kNotAddListInfo) + "Empty"), 1u);
    EXPECT_FALSE(downloader->IsBusy());

    Record busy, late;
    downloader->StartDownload(List("Busy", {Serve("b/1", "b1")}, busy));
    downloader->StartDownload(List("Late", {}, late));
    EXPECT_EQ(late.alls, (std::vector<std::pair<bool, std::string>>{{true, ""}}));
    // Only "Busy" is in the run; "Late" was answered without being added, even with a run under
    // way.
    EXPECT_EQ(downloader->_listInfoLists.size(), 1u);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(busy.alls.size(), 1u);
    // The end of the run must not report the empty list a second time.
    EXPECT_EQ(late.alls.size(), 1u);
}

TEST_F(DownloaderTest, CancelReportsEachListOnceAndANewRunGoesOnUnharmed) {
    std::vector<Entry> a, b;
    std::vector<loopback::CdnFaultRule> faults;
    for (int i = 0; i < 3; ++i) {
        a.push_back(Serve("a/" + std::to_string(i), Bytes(2000, 'a') + std::to_string(i)));
        b.push_back(Serve("b/" + std::to_string(i), Bytes(2000, 'b') + std::to_string(i)));
        // Each response stops after 500 of its 2,001 bytes, so Cancel meets files that are partly
        // written.
        faults.push_back(Fault(a.back(), "hold 500"));
        faults.push_back(Fault(b.back(), "hold 500"));
    }
    // The new run writes one path that an aborted request of the old run still holds.
    const std::vector<Entry> c = {Serve("a/0", "the new a/0"), Serve("c/1", "c1")};
    StartCdn(faults);
    Record ra, rb, rc;
    downloader->StartDownload(List("A", a, ra));
    downloader->StartDownload(List("B", b, rb));
    ASSERT_TRUE(RunUntil([&] { return cdn->heldCount() == 5; }));

    // Cancel reports the lists at once, but the files in flight report only in later frames, when
    // the new run has already begun.
    downloader->Cancel();
    EXPECT_FALSE(downloader->IsBusy());
    EXPECT_EQ(ra.alls, (std::vector<std::pair<bool, std::string>>{
                           {false, "A list 3 files download finished. user cancel."}}));
    EXPECT_EQ(rb.alls, (std::vector<std::pair<bool, std::string>>{
                           {false, "B list 3 files download finished. user cancel."}}));
    downloader->StartDownload(List("C", c, rc));
    EXPECT_TRUE(downloader->IsBusy());

    ASSERT_TRUE(
        RunUntil([&] { return !downloader->IsBusy() && ra.files.size() + rb.files.size() == 5; }));
    // A took three slots and B the remaining two, so five files report as failed. B's third file
    // was still queued at the cancel and gets no report.
    EXPECT_EQ(ra.Failed(), 3u);
    EXPECT_EQ(rb.Failed(), 2u);
    // The late file failures must not set off a second list report.
    EXPECT_EQ(ra.alls.size(), 1u);
    EXPECT_EQ(rb.alls.size(), 1u);
    EXPECT_EQ(rc.alls, (std::vector<std::pair<bool, std::string>>{{true, ""}}));
    EXPECT_EQ(rc.Failed(), 0u);
    // Old and new content differ, so this shows that the aborted request did not overwrite or
    // delete the new file.
    EXPECT_EQ(Read(SavedPath("a/0")), "the new a/0");
    EXPECT_EQ(Read(SavedPath("c/1")), "c1");
    // The third file of B never started: five held requests and the new run's two.
    EXPECT_EQ(Requests(), 7u);
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_FALSE(fs::exists(SavedPath("a/1")));
    EXPECT_FALSE(fs::exists(SavedPath("b/2")));
}

TEST_F(DownloaderTest, ProgressIsReportedEveryHalfSecondOfGameTime) {
    const Entry small = Serve("p/small", Bytes(500, 's'));
    const Entry big = Serve("p/big", Bytes(4000, 'b'));
    StartCdn({Fault(big, "hold 1000")});
    Record record;
    auto list = List("Progress", {small, big}, record);
    downloader->StartDownload(list);
    // Frames that take no game time until the small file is in and the big one has its first
    // 1,000 bytes.
    ASSERT_TRUE(RunUntil(
        [&] {
            // Waits for 500 bytes of the small file and 1,000 of the big one, the 1,500 of 4,500
            // bytes that the reports must show.
            return record.files.size() == 1 && list->_activeFileInfoDict.size() == 1 &&
                   list->_activeFileInfoDict.begin()->second->GetTempSize() == 1000;
        },
        0.0f));
    // Four frames make 0.4 s, still short of the half second, so nothing may be reported yet.
    for (int frame = 0; frame < 4; ++frame) {
        engine::FrameLoop::Step(0.1f);
    }
    EXPECT_TRUE(record.progress.empty());
    // The fifth frame reaches 0.5 s, and 3,000 / 1,024 gives the 2.93 KB of the text.
    engine::FrameLoop::Step(0.1f);
    // 1,500 bytes in 0.5 s: 3,000 bytes per second.
    EXPECT_EQ(record.progress, (std::vector<Record::Progress>{{1, 0, 2, 1500, 4500, "2.93KB/S"}}));
    for (int frame = 0; frame < 5; ++frame) {
        engine::FrameLoop::Step(0.1f);
    }
    ASSERT_EQ(record.progress.size(), 2u);
    // No bytes came in the second half second. The speed covers only the time since the last
    // report, so it falls to 0 although the total stays at 1,500.
    EXPECT_EQ(record.progress[1], (Record::Progress{1, 0, 2, 1500, 4500, "0B/S"}));
    cdn->ReleaseHeld();
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(record.Failed(), 0u) << record.Failures();
}

}  // namespace
}  // namespace downloader_test
