// Named sets of files, the per-file success reports of other downloaders, entries taken from the
// list while their file is in flight, the pause of the whole-group pass, and groups without a
// usable CDN line.
#include <filesystem>

#include "platform/core/Errors.h"
#include "tests/patch/GroupDownloadFixture.h"

namespace groups_test {
namespace {

namespace fs = std::filesystem;
using loopback::CdnFault;
using loopback::CdnFaultRule;

// Downloads named sets, single files and whole groups from loopback CDN hosts that log requests
// and can hold or fail them, and judges the outcome by callbacks, file states and what is on disk.
// A group needs its list of entries and its CDN addresses before a download starts. The fixture's
// callbacks append to two shared vectors, progress numbers to one and event texts to the other,
// while the test steps frames until a closing event or a state change. Where a transfer is held,
// the test waits for the hold before it changes the group, so that the change meets a file in
// flight.
struct Progress {
    std::string path;
    float file;
    double done, total;
};

class GroupFileArrayTest : public GroupDownloadTest {
protected:
    DownloadMgr::FileProgressCallback OnProgress() {
        return engine::Callback<void(callbacks::Str, float, double, double)>::FromFunctor(
            [this](callbacks::Str path, float file, double done, double total) {
                progress.push_back({path.str(), file, done, total});
            },
            this);
    }
    // The size passes through int so that the text carries no decimals: 200.0 is recorded as
    // "finish ui/b 200", which a test can compare as a whole string.
    DownloadMgr::FileFinishCallback OnFinish() {
        return engine::Callback<void(callbacks::Str, double)>::FromFunctor(
            [this](callbacks::Str path, double size) {
                events.push_back("finish " + path.str() + " " + std::to_string(int(size)));
            },
            this);
    }
    DownloadMgr::CompleteCallback OnComplete() {
        return engine::Callback<void(callbacks::Str, double)>::FromFunctor(
            [this](callbacks::Str group, double total) {
                events.push_back("complete " + group.str() + " " + std::to_string(int(total)));
            },
            this);
    }
    DownloadMgr::FileErrorCallback OnError() {
        return engine::Callback<void(callbacks::Str, int)>::FromFunctor(
            [this](callbacks::Str path, int code) {
                events.push_back("error " + path.str() + " " + std::to_string(code));
            },
            this);
    }
    // The first progress report of each path.
    std::map<std::string, Progress> FirstReports() const {
        std::map<std::string, Progress> first;
        for (const Progress& report : progress) {
            // emplace leaves an existing key alone, so later reports of the same path do not
            // replace the first one.
            first.emplace(report.path, report);
        }
        return first;
    }
    // True once a set has closed, with success or with an error. Finish events do not count, since
    // a set of several files goes on after each of them. The events of an earlier set would
    // satisfy this at once, so they must be cleared before the next set is awaited.
    bool Ended() const {
        return std::any_of(events.begin(), events.end(), [](const std::string& event) {
            return event.starts_with("complete ") || event.starts_with("error ");
        });
    }

    std::vector<Progress> progress;
    std::vector<std::string> events;
};

TEST_F(GroupFileArrayTest, NamedFilesArriveFromTheLastToTheFirstWithTheirProgress) {
    const HashFields a = Offer("ui/a", Bytes(100, 'a'));
    const HashFields b = Offer("ui/b", Bytes(200, 'b'));
    const HashFields c = Offer("ui/c", Bytes(60000, 'c'));
    const HashFields rest = Offer("ui/rest", "rest");
    StartCdn(1);
    // ui/rest is listed but not named in the set below. It must still be in the list at the end,
    // and its 4 bytes must not be part of the total.
    DownloadMgr* group = ReadyGroup({rest, a, b, c});
    Addresses(group, Bases());
    // The set is worked through from its last name, so ui/c is requested first. At 60000 bytes it
    // is above the in-memory limit and is streamed, while the other two are received into memory,
    // so one set covers both ways.
    group->UpdateFileArray({"ui/a", "ui/b", "ui/c"}, OnProgress(), OnFinish(), OnComplete(),
                           OnError());
    ASSERT_TRUE(RunUntil([&] { return Ended(); }));
    EXPECT_EQ(events, (std::vector<std::string>{"finish ui/c 60000", "finish ui/b 200",
                                                "finish ui/a 100", "complete DEFAULT_RES 60300"}));
    std::vector<std::string> targets;
    for (const auto& request : cdn->log()) {
        targets.push_back(request.target);
    }
    EXPECT_EQ(targets,
              (std::vector<std::string>{"/android/resource/" + c[2], "/android/resource/" + b[2],
                                        "/android/resource/" + a[2]}));
    // Each file reports before it is done; its bytes so far are those of the files before it
    // and its own share (a loopback transfer may be through by the first report).
    const auto first = FirstReports();
    ASSERT_EQ(first.size(), 3u);
    struct Share {
        const char* path;
        double before, size;
    };
    // The rows follow the download order, and "before" adds up the sizes already done: 0, then
    // 60000, then 60000 + 200 = 60200. A report of ui/b at half its size would have to show 60000
    // + 200 * 0.5 = 60100 bytes.
    for (const Share& share : {Share{"ui/c", 0, 60000}, Share{"ui/b", 60000, 200},
                               Share{"ui/a", 60200, 100}}) {
        const Progress& report = first.at(share.path);
        EXPECT_DOUBLE_EQ(report.done, share.before + share.size * report.file) << share.path;
    }
    for (const Progress& report : progress) {
        EXPECT_EQ(report.total, 60300.0);
    }
    EXPECT_EQ(*group->toUpdate, (std::vector<HashFields>{rest}));

    // Without a finish callback the done bytes grow all the same; a name without an entry (here
    // one already fetched) adds nothing.
    progress.clear();
    events.clear();
    Ready(group, {Offer("ui/d", Bytes(300, 'd')), Offer("ui/e", Bytes(400, 'e'))});
    // ui/a left the list in the first set, so the total is 300 + 400 = 700. ui/e is named last and
    // goes first, which puts its 400 bytes in front of ui/d.
    group->UpdateFileArray({"ui/d", "ui/a", "ui/e"}, OnProgress(), nullptr, OnComplete(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return Ended(); }));
    EXPECT_EQ(events, (std::vector<std::string>{"complete DEFAULT_RES 700"}));
    EXPECT_EQ(FirstReports().at("ui/d").done, 400.0);
}

TEST_F(GroupFileArrayTest, ASetStopsAtItsFirstFailedFileAndPassesOverRefusedNames) {
    const HashFields a = Offer("ui/a", "a");
    const HashFields b = Offer("ui/b", "b");
    const HashFields c = Offer("ui/c", "c");
    StartCdn(2, {CdnFaultRule{std::nullopt, "/android/resource/" + b[2],
                              CdnFault::Parse("status 404")}});
    DownloadMgr* group = ReadyGroup({a, b, c});
    Addresses(group, Bases());
    group->UpdateFileArray({"ui/a", "ui/b", "ui/unlisted", "ui/c"}, nullptr, OnFinish(),
                           OnComplete(), OnError());
    ASSERT_TRUE(RunUntil([&] { return Ended(); }));
    EXPECT_EQ(events, (std::vector<std::string>{"finish ui/c 1", "error ui/b 4"}));
    EXPECT_TRUE(HostsOf(a[2]).empty());
    EXPECT_EQ(group->CheckF("ui/a"), DownloadState::CheckToUpdate);
    EXPECT_EQ(group->_currentLine, 1);
}

TEST_F(GroupFileArrayTest, AnEntryTakenFromTheListInFlightLeavesNoTrace) {
    const HashFields entry = Offer("ui/taken", Bytes(1000, 't'));
    StartCdn(1, {CdnFaultRule{std::nullopt, "", CdnFault::Parse("hold 10")}});
    DownloadMgr* group = ReadyGroup({entry, Offer("ui/rest", "rest")});
    Addresses(group, Bases());
    group->UpdateF("ui/taken");
    // The request has to be in flight before the entry goes. Erased earlier, the entry would be
    // missing at the start of the download, which is a different case.
    ASSERT_TRUE(cdn->WaitForHeld(1));
    group->toUpdate->erase(group->toUpdate->begin());
    cdn->ReleaseHeld();
    // The file's state stays Updating once its entry is gone, so waiting with RunFile would run
    // into its time limit. The cleared request is the sign that the download is over.
    ASSERT_TRUE(RunUntil([&] { return group->webRequest == nullptr; }));
    EXPECT_EQ(group->CheckF("ui/taken"), DownloadState::Updating);
    EXPECT_FALSE(Exists(Bundle("ui/taken")));
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_FALSE(Exists(CachedListPath(group)));
    EXPECT_FALSE(Logs("write file: " + entry[2]));
    EXPECT_EQ(group->state, DownloadState::CheckToUpdate);
}

TEST_F(GroupFileArrayTest, OtherDownloadersReportFilesDoneOneByOneOrAllAtOnce) {
    // ui/a is listed twice with different MD5s. One report for the path removes both entries,
    // which leaves ui/b alone in the list.
    DownloadMgr* group = ReadyGroup({{"ui/a", "1", std::string(32, 'a')},
                                     {"ui/b", "1", std::string(32, 'b')},
                                     {"ui/a", "2", std::string(32, 'c')}});
    group->state = DownloadState::Updating;
    group->OnFileUpdateSucc("ui/a");
    EXPECT_EQ(group->CheckF("ui/a"), DownloadState::UpdateSuccess);
    EXPECT_EQ(group->toUpdate->size(), 1u);
    EXPECT_EQ(group->state, DownloadState::Updating);
    EXPECT_FALSE(Exists(VersionPath(group)));
    group->OnFileUpdateSucc("ui/unlisted");
    EXPECT_EQ(group->state, DownloadState::Updating);
    // This report empties the list, and that is what writes the version file with the server
    // version 1.0.5 and ends the update. The unlisted name before it changed nothing, because an
    // entry was still waiting.
    group->OnFileUpdateSucc("ui/b");
    EXPECT_TRUE(group->toUpdate->empty());
    EXPECT_EQ(group->state, DownloadState::UpdateSuccess);
    EXPECT_EQ(Read(VersionPath(group)), "1.0.5");

    // All at once: only with a list that exists and is empty.
    fs::remove(VersionPath(group));
    group->state = DownloadState::Updating;
    group->OnAllUpdateSucc();
    EXPECT_EQ(group->state, DownloadState::UpdateSuccess);
    EXPECT_TRUE(Exists(VersionPath(group)));
    fs::remove(VersionPath(group));
    // A missing list and a list with entries are both refused, in contrast to the empty list
    // above. In either case the state stays Updating and no version file appears, so an unfinished
    // group is not recorded as up to date.
    for (const bool withList : {false, true}) {
        group->state = DownloadState::Updating;
        group->toUpdate.reset();
        if (withList) {
            group->toUpdate.emplace(std::vector<HashFields>{{"ui/c", "1", std::string(32, 'c')}});
        }
        group->OnAllUpdateSucc();
        EXPECT_EQ(group->state, DownloadState::Updating);
        EXPECT_FALSE(Exists(VersionPath(group)));
    }

    // A version file that cannot be written is the caller's to handle; the entries are gone.
    Ready(group, {{"ui/d", "1", std::string(32, 'd')}});
    group->state = DownloadState::Updating;
    // A folder at the version file's path makes the write fail. The file was removed earlier, so
    // the folder can be created here. The exception comes after the entry has been removed but
    // before the state changes, hence an empty list with the state still Updating.
    fs::create_directories(VersionPath(group));
    EXPECT_THROW(group->OnFileUpdateSucc("ui/d"), engine::IoError);
    EXPECT_TRUE(group->toUpdate->empty());
    EXPECT_EQ(group->state, DownloadState::Updating);
}

TEST_F(GroupFileArrayTest, ThePauseAbandonsTheFileInFlightAndStartsNoOther) {
    const std::string bytes = Bytes(60000, 'p');
    const HashFields big = Offer("char/big", bytes);
    const HashFields small = Offer("ui/small", "small");
    // The trailing 1 limits the rule to one request, so the later request for the same file
    // arrives whole.
    StartCdn(1, {CdnFaultRule{std::nullopt, "/android/resource/" + big[2],
                              CdnFault::Parse("hold 20000"), 1}});
    DownloadMgr* group = ReadyGroup({small, big});
    Addresses(group, Bases());
    group->UpdateD();
    ASSERT_TRUE(cdn->WaitForHeld(1));
    // The pass starts at the end of the list, with char/big. Once 20000 bytes have arrived, the
    // temporary file exists and the pause has something to clean up.
    ASSERT_TRUE(RunUntil([&] { return group->GetWebReqSize() >= 20000; }));
    EXPECT_TRUE(Exists(Bundle("char/big.tmp")));

    group->isPauseUpdateD = true;
    ASSERT_TRUE(
        RunUntil([&] { return group->CheckF("char/big") == DownloadState::CheckToUpdate; }));
    EXPECT_TRUE(Logs("-------已经暂停,放弃等待-------"));
    // The host notes how a transfer ended when it is done with it, so the log entry is read after
    // this wait. "client" shows that the group closed the connection.
    ASSERT_TRUE(cdn->WaitForDone(1));
    EXPECT_EQ(cdn->log()[0].end, "client");
    EXPECT_TRUE(TempFiles().empty());
    // Ten frames of 0.2 s give the paused pass 2 s in which it could start ui/small. The request
    // count stays at 1, and the group stays Updating because the pass is waiting, not finished.
    for (int frame = 0; frame < 10; ++frame) {
        engine::FrameLoop::Step(0.2f);
    }
    EXPECT_EQ(Requests(), 1u);
    EXPECT_EQ(group->state, DownloadState::Updating);

    // Paused, single files are accepted while the group is Updating.
    group->UpdateF("char/big");
    ASSERT_TRUE(RunFile(group, "char/big"));
    EXPECT_TRUE(Holds("char/big", bytes));

    // The pass goes on with the file left; the one it abandoned was fetched meanwhile.
    group->isPauseUpdateD = false;
    ASSERT_TRUE(RunPass(group));
    EXPECT_EQ(group->state, DownloadState::UpdateSuccess);
    EXPECT_TRUE(Holds("ui/small", "small"));

    // A pass that ends with its abandoned file still listed has failed.
    messages.clear();
    cdn->AddFault({std::nullopt, "/android/resource/" + big[2], CdnFault::Parse("hold 20000"), 1});
    Ready(group, {small, big});
    group->UpdateD();
    // Ready has already set char/big to CheckToUpdate, the very state awaited after the pause.
    // Seeing 20000 bytes first makes sure that the later match comes from the abandoned transfer.
    ASSERT_TRUE(RunUntil([&] { return group->GetWebReqSize() >= 20000; }));
    group->isPauseUpdateD = true;
    ASSERT_TRUE(
        RunUntil([&] { return group->CheckF("char/big") == DownloadState::CheckToUpdate; }));
    group->isPauseUpdateD = false;
    // After the pause the pass goes on to ui/small and does not return to char/big, so it ends
    // with that entry still listed, as a failure with code 4.
    ASSERT_TRUE(RunPass(group));
    EXPECT_EQ(group->state, DownloadState::UpdateFailure);
    EXPECT_EQ(group->errorCode, 4);
    EXPECT_EQ(*group->toUpdate, (std::vector<HashFields>{big}));
    // The first pass of this test left a version file behind. Without its removal, the last check
    // would hold even if the repeated pass wrote none.
    fs::remove(VersionPath(group));
    group->UpdateD();
    ASSERT_TRUE(RunPass(group));
    EXPECT_EQ(group->state, DownloadState::UpdateSuccess);
    EXPECT_TRUE(Exists(VersionPath(group)));
}

TEST_F(GroupFileArrayTest, ThePassLeavesAFileToItsRunningSingleDownload) {
    const HashFields big = Offer("char/big", Bytes(70000, 'q'));
    const HashFields small = Offer("ui/small", "small");
    StartCdn(1, {CdnFaultRule{std::nullopt, "/android/resource/" + big[2],
                              CdnFault::Parse("hold 1000"), 1}});
    DownloadMgr* group = ReadyGroup({small, big});
    Addresses(group, Bases());
    group->UpdateF("char/big");
    ASSERT_TRUE(cdn->WaitForHeld(1));
    group->UpdateD();
    // The pass also begins with char/big and waits for the single download. A second transfer of
    // this file would use the same char/big.tmp, and ui/small must not be requested ahead of its
    // turn either.
    for (int frame = 0; frame < 5; ++frame) {
        engine::FrameLoop::Step(0.2f);
    }
    EXPECT_EQ(Requests(), 1u);
    cdn->ReleaseHeld();
    ASSERT_TRUE(RunPass(group));
    EXPECT_EQ(group->state, DownloadState::UpdateSuccess);
    EXPECT_EQ(HostsOf(big[2]).size(), 1u);
    EXPECT_TRUE(Holds("char/big", Bytes(70000, 'q')));
    EXPECT_TRUE(Holds("ui/small", "small"));
    EXPECT_EQ(Read(CachedListPath(group)), HashLine("char/big", Bytes(70000, 'q')) + "\n" +
                                               HashLine("ui/small", "small") + "\n");
}

TEST_F(GroupFileArrayTest, WithoutAUsableCdnLineFilesFailAsNetworkFailuresWithoutARequest) {
    StartCdn(1);
    DownloadMgr* group = ReadyGroup({Offer("ui/a", "a")});
    group->cdnURLArr.reset();
    group->UpdateF("ui/a");
    // No frame runs between the call and this check: without addresses the file fails inside
    // UpdateF. It counts as a network failure all the same and moves the line on to 1.
    EXPECT_EQ(group->CheckF("ui/a"), DownloadState::UpdateFailure);
    EXPECT_EQ(group->errorCode, 4);
    EXPECT_EQ(group->_currentLine, 1);

    Addresses(group, {"not an absolute address"});
    group->UpdateD();
    ASSERT_TRUE(RunPass(group));
    EXPECT_EQ(group->state, DownloadState::UpdateFailure);
    EXPECT_EQ(group->errorCode, 4);
    EXPECT_EQ(Count("update file."), 5u);
    // The line stood at 1 after the single file and ends at 5, so the pass tries its one entry
    // repeatedly before it gives up. The counter is not bounded by the number of addresses, which
    // is one here.
    EXPECT_EQ(group->_currentLine, 5);
    EXPECT_EQ(Requests(), 0u);
}

}  // namespace
}  // namespace groups_test
