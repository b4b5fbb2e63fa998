// Single-file downloads of a group against loopback CDN hosts: received into memory up to 50,000
// bytes and streamed through "<path>.tmp" above, the faults that leave nothing behind, the paths
// that are never fetched, the stall limit and the write faults.
#include <filesystem>

#include "tests/patch/GroupDownloadFixture.h"

namespace groups_test {
namespace {

namespace fs = std::filesystem;
using loopback::CdnFault;
using loopback::CdnFaultRule;

// Starts single files with UpdateF and steps frames until their state leaves Updating, then checks
// the file, the cached list, the group's list and its counters. A file that succeeds gets a line
// in the cached list and leaves the group's list; the last one to leave also writes the version
// file. A failed file stays listed and sets errorCode: 4 for the transfer or its content, 5 for
// the file's path or its write, 6 for the cached list. Of these, code 4 moves the group to the
// next CDN line. Tests with several cases reset the runtime before each one.
TEST_F(GroupDownloadTest, FilesUpToTheLimitAndAboveItArriveWholeInFoldersMadeForThem) {
    // The sizes sit on both sides of the limit: 50000 bytes are still received into memory, and
    // 50001 are streamed through a temporary file.
    const std::string small = Bytes(50000, 'a');
    const std::string large = Bytes(50001, 'b');
    const HashFields smallEntry = Offer("ui/deep/small", small);
    const HashFields largeEntry = Offer("char/deep/large", large);
    StartCdn(1, {CdnFaultRule{std::nullopt, "/android/resource/" + largeEntry[2],
                              CdnFault::Parse("hold 20000"), 1}});
    DownloadMgr* group = ReadyGroup({smallEntry, largeEntry});
    Addresses(group, Bases());

    group->UpdateF("ui/deep/small");
    // The small file is finished before the large one starts, which fixes the order of the two
    // lines expected in the cached list.
    ASSERT_TRUE(RunFile(group, "ui/deep/small"));
    group->UpdateF("char/deep/large");
    EXPECT_EQ(group->CheckF("char/deep/large"), DownloadState::Updating);
    ASSERT_TRUE(cdn->WaitForHeld(1));
    // The held transfer's first bytes go to the temporary file, none to the final path.
    ASSERT_TRUE(RunUntil([&] { return group->GetWebReqSize() >= 20000; }));
    EXPECT_TRUE(fs::exists(Bundle("char/deep/large.tmp")));
    EXPECT_FALSE(Exists(Bundle("char/deep/large")));
    cdn->ReleaseHeld();
    ASSERT_TRUE(RunFile(group, "char/deep/large"));

    for (const auto& [path, bytes] : {std::pair{std::string("ui/deep/small"), small},
                                      std::pair{std::string("char/deep/large"), large}}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(group->CheckF(path), DownloadState::UpdateSuccess);
        EXPECT_TRUE(Holds(path, bytes));
    }
    EXPECT_TRUE(TempFiles().empty());
    EXPECT_EQ(Read(CachedListPath(group)),
              HashLine("ui/deep/small", small) + "\n" + HashLine("char/deep/large", large) + "\n");
    EXPECT_TRUE(group->toUpdate->empty());
    EXPECT_EQ(group->cachedHashMap->size(), 2u);
    // The last file to leave the list wrote the version file.
    EXPECT_EQ(Read(VersionPath(group)), "1.0.5");
    EXPECT_EQ(group->state, DownloadState::UpdateSuccess);
    EXPECT_EQ(group->_currentLine, 0);
    EXPECT_TRUE(Logs("download[0]: " + smallEntry[2]));
    EXPECT_TRUE(Logs("write file: " + smallEntry[2]));
    // The "write file" message belongs to files written from memory. A streamed file reaches its
    // path from the temporary file without it.
    EXPECT_FALSE(Logs("write file: " + largeEntry[2]));
}

TEST_F(GroupDownloadTest, AFailedTransferLeavesNothingAndMovesToTheNextLine) {
    struct Case {
        std::string fault;
        size_t size;
    };
    // Each fault runs with 1000 bytes, received into memory, and with 80000 bytes, streamed,
    // because the two ways clean up differently.
    const std::vector<Case> cases = {
        {"bad-md5", 1000},  {"truncate 300", 1000},   {"drop", 1000},  {"status 404", 1000},
        {"bad-md5", 80000}, {"truncate 3000", 80000}, {"drop", 80000}, {"status 404", 80000},
    };
    StartCdn(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault + " / " + std::to_string(c.size));
        engine::Runtime::Reset();
        // Each round ends with a successful retry that leaves ui/file and a cached list on disk.
        // If they were kept, the checks that a failure leaves nothing would fail in the next
        // round.
        fs::remove_all(data);
        fs::create_directories(data);
        messages.clear();
        cdn->ClearFaults();
        const HashFields entry = Offer("ui/file", Bytes(c.size, 'c'));
        const HashFields other = Offer("ui/other", "other");
        cdn->AddFault({std::nullopt, "/android/resource/" + entry[2], CdnFault::Parse(c.fault)});
        // ui/other keeps the list from running empty, so the group does not finish when the retry
        // succeeds.
        DownloadMgr* group = ReadyGroup({other, entry});
        // The first request goes to host 1 of two. The failure raises the counter to 2, which
        // wraps around to host 0 (2 % 2), and the last check of the round finds the retry there.
        group->_currentLine = 1;
        Addresses(group, Bases());

        group->UpdateF("ui/file");
        ASSERT_TRUE(RunFile(group, "ui/file"));
        EXPECT_EQ(group->CheckF("ui/file"), DownloadState::UpdateFailure);
        EXPECT_EQ(group->errorCode, 4);
        EXPECT_EQ(group->_currentLine, 2);
        EXPECT_EQ(group->state, DownloadState::CheckToUpdate);
        EXPECT_FALSE(Exists(Bundle("ui/file")));
        EXPECT_TRUE(TempFiles().empty());
        EXPECT_FALSE(Exists(CachedListPath(group)));
        EXPECT_EQ(group->toUpdate->size(), 2u);
        EXPECT_TRUE(Logs("ui/file : " + entry[2]));
        if (c.fault == "status 404") {
            // The response headers are logged one per line.
            EXPECT_TRUE(std::any_of(messages.begin(), messages.end(), [](const LogMessage& m) {
                return m.text.starts_with("Content-Length : ");
            }));
        }

        // A failed file may be requested again, on the next line, with no dialog.
        cdn->ClearFaults();
        // A file whose last attempt failed starts at once even though a dialog callback is passed,
        // so the flag must stay false. A file not yet tried would hand its start action to the
        // callback and wait.
        bool asked = false;
        group->UpdateF(
            "ui/file",
            DownloadMgr::EnsureAction(
                engine::Callback<void(callbacks::System_Action, callbacks::Str)>::FromFunctor(
                    [&](callbacks::System_Action, callbacks::Str) { asked = true; }, this)));
        ASSERT_TRUE(RunFile(group, "ui/file"));
        EXPECT_FALSE(asked);
        EXPECT_EQ(group->CheckF("ui/file"), DownloadState::UpdateSuccess);
        EXPECT_TRUE(Holds("ui/file", Bytes(c.size, 'c')));
        EXPECT_EQ(HostsOf(entry[2]).back(), 0u);
    }
}

TEST_F(GroupDownloadTest, PathsOutsideTheBundleFolderAreNeverFetched) {
    StartCdn(1);
    // The paths climb out at once, start at the root, or enter a folder first: in
    // "ui/../../escape" the first ".." cancels "ui" and the second leaves the bundle folder. The
    // CDN does offer the content, so the absence of requests is the group's doing.
    for (const std::string path : {"../../escape", "/etc/escape", "ui/../../escape"}) {
        SCOPED_TRACE(path);
        engine::Runtime::Reset();
        DownloadMgr* group = ReadyGroup({Offer(path, "escape")});
        Addresses(group, Bases());
        group->UpdateF(path);
        group->UpdateBigF(path);
        // The refusal happens inside the calls, with no frame in between. It is not a network
        // failure, so the code is 5 and the line stays at 0.
        EXPECT_EQ(group->CheckF(path), DownloadState::UpdateFailure);
        EXPECT_EQ(group->errorCode, 5);
        EXPECT_EQ(group->_currentLine, 0);
    }
    EXPECT_EQ(Requests(), 0u);
    EXPECT_FALSE(Exists(temp.path() + "/escape"));
}

TEST_F(GroupDownloadTest, TheDialogStartsTheDownloadOnlyWhenAnsweredAndOnlyOnce) {
    const std::string bytes = Bytes(2048, 'd');
    StartCdn(1);
    DownloadMgr* group = ReadyGroup({Offer("ui/asked", bytes)});
    Addresses(group, Bases());
    callbacks::System_Action start;
    std::string sizeText;
    // With a callback, UpdateF hands over the action that starts the download and the size as
    // text, 2048 / 1024 = 2 giving "2KB", and sends no request itself.
    group->UpdateF("ui/asked",
                   engine::Callback<void(callbacks::System_Action, callbacks::Str)>::FromFunctor(
                       [&](callbacks::System_Action action, callbacks::Str text) {
                           start = action;
                           sizeText = text.str();
                       },
                       this));
    EXPECT_EQ(sizeText, "2KB");
    ASSERT_TRUE(RunUntil([] { return true; }));
    EXPECT_EQ(group->CheckF("ui/asked"), DownloadState::CheckToUpdate);
    EXPECT_EQ(Requests(), 0u);
    start();
    // The second call finds the file already Updating and is ignored, which keeps the count at one
    // request.
    start();
    ASSERT_TRUE(RunFile(group, "ui/asked"));
    EXPECT_EQ(group->CheckF("ui/asked"), DownloadState::UpdateSuccess);
    EXPECT_EQ(Requests(), 1u);

    // The gates: a group that is not ready, a file that is not listed.
    Ready(group, {Offer("ui/later", "later")});
    // An Updating group refuses single files, so ui/later keeps its state, and a path without an
    // entry has the state None. Setting the pause flag opens the gate for the same call while the
    // group's state is unchanged.
    group->state = DownloadState::Updating;
    group->UpdateF("ui/later");
    group->UpdateF("ui/unlisted");
    EXPECT_EQ(group->CheckF("ui/later"), DownloadState::CheckToUpdate);
    EXPECT_EQ(group->CheckF("ui/unlisted"), DownloadState::None);
    group->isPauseUpdateD = true;
    group->UpdateF("ui/later");
    EXPECT_EQ(group->CheckF("ui/later"), DownloadState::Updating);
    ASSERT_TRUE(RunFile(group, "ui/later"));
    EXPECT_EQ(Read(Bundle("ui/later")), "later");
}

TEST_F(GroupDownloadTest, AStalledTransferFailsAsANetworkFailure) {
    const HashFields entry = Offer("ui/held", Bytes(1000, 'e'));
    StartCdn(1, {CdnFaultRule{std::nullopt, "", CdnFault::Parse("hold")}});
    DownloadMgr* group = ReadyGroup({entry});
    Addresses(group, Bases());
    // File requests take their stall limit from this field when they are created, so it has to be
    // set before UpdateF.
    group->hashListStallLimit = std::chrono::milliseconds(300);
    group->UpdateF("ui/held");
    ASSERT_TRUE(RunFile(group, "ui/held"));
    EXPECT_EQ(group->CheckF("ui/held"), DownloadState::UpdateFailure);
    EXPECT_EQ(group->errorCode, 4);
    EXPECT_EQ(group->_currentLine, 1);
    cdn->ReleaseHeld();
}

TEST_F(GroupDownloadTest, AFailedTransferOfAStreamedFileLeavesThePreviousFile) {
    // 200 * 1024 = 204800 bytes, well above the limit, so the file is streamed. The truncated
    // transfer stops at 100000 of them, while the other one fails on its MD5; in both cases the
    // temporary file goes and the old file is not replaced.
    const std::string bytes = Bytes(200 * 1024, 'f');
    const HashFields entry = Offer("char/big", bytes);
    StartCdn(1);
    for (const std::string fault : {"truncate 100000", "bad-md5"}) {
        SCOPED_TRACE(fault);
        engine::Runtime::Reset();
        cdn->ClearFaults();
        cdn->AddFault({std::nullopt, "", CdnFault::Parse(fault)});
        temp.Write("data/files/AssetBundles/char/big", "previous");
        DownloadMgr* group = ReadyGroup({entry});
        Addresses(group, Bases());
        group->UpdateF("char/big");
        ASSERT_TRUE(RunFile(group, "char/big"));
        EXPECT_EQ(group->CheckF("char/big"), DownloadState::UpdateFailure);
        EXPECT_EQ(Read(Bundle("char/big")), "previous");
        EXPECT_TRUE(TempFiles().empty());
    }
}

TEST_F(GroupDownloadTest, WriteFaultsEndTheFileWithTheirCodes) {
    StartCdn(1);
    struct Case {
        size_t size;
        bool folderAtFile;  // else a folder at the cached list
        int code;
    };
    for (const Case& c :
         {Case{1000, true, 5}, Case{70000, true, 5}, Case{1000, false, 6}, Case{70000, false, 6}}) {
        SCOPED_TRACE(std::to_string(c.size) + (c.folderAtFile ? " file" : " list"));
        engine::Runtime::Reset();
        // The blocking folders must not outlast their round. The one at ui/blocked from the first
        // case would otherwise make the third case fail with code 5 instead of 6.
        fs::remove_all(data);
        fs::create_directories(data);
        const HashFields entry = Offer("ui/blocked", Bytes(c.size, 'g'));
        DownloadMgr* group = ReadyGroup({entry, Offer("ui/rest", "rest")});
        Addresses(group, Bases());
        // A folder where a file should go makes the write fail: at the bundle path before the file
        // is in place, at the cached list after it.
        fs::create_directories(c.folderAtFile ? Bundle("ui/blocked") : CachedListPath(group));
        group->UpdateF("ui/blocked");
        ASSERT_TRUE(RunFile(group, "ui/blocked"));
        EXPECT_EQ(group->CheckF("ui/blocked"), DownloadState::UpdateFailure);
        EXPECT_EQ(group->errorCode, c.code);
        EXPECT_EQ(group->_currentLine, 0);
        // The entry stays listed even when its file arrived whole, because without its line in the
        // cached list the download does not count as done.
        EXPECT_EQ(group->toUpdate->size(), 2u);
        EXPECT_TRUE(TempFiles().empty());
        EXPECT_TRUE(
            fs::is_directory(c.folderAtFile ? Bundle("ui/blocked") : CachedListPath(group)));
        if (!c.folderAtFile) {
            // The file itself arrived whole; only its line could not be kept.
            EXPECT_TRUE(Holds("ui/blocked", Bytes(c.size, 'g')));
        }
    }
}

}  // namespace
}  // namespace groups_test
