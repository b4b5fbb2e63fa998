// The scripts' facade on the frame loop: loads, routines and the finish callback as commands of
// the render runtime's queue, one after another; which module paths load (the data directory's
// "AssetBundles" folder with the MD5 of the group's cached line, the installed package) and
// which are refused before anything is read or requested.
#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

#include "host/patch/hotupdate/HotfixDllHelper.h"
#include "host/patch/hotupdate/LoadDll.h"
#include "platform/net/FakeHttpBackend.h"
#include "platform/net/Http.h"
#include "platform/net/testing/LoopbackHttpServer.h"
#include "platform/net/testing/PollUntil.h"
#include "tests/hotupdate/HotUpdateFixture.h"

namespace hotupdate_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Velmorant::HotfixDllTool::HotfixDllHelper;

// One byte per character and no terminator, so the size written into a hash line equals the text's
// length.
std::vector<uint8_t> Blob(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Each test starts with a fake HTTP backend. A request made through it stays open until the test
// answers it with Respond or Fail, which lets a test decide in which frame a load can end. Loads
// that read the file directly never show up in http->requests().
class HotfixQueueTest : public HotUpdateTest {
protected:
    HotfixQueueTest() {
        http = std::make_shared<engine::FakeHttpBackend>();
        engine::Http::SetBackend(http);
    }
    // The backend is process-wide state, so the fake is taken out again before the next test runs.
    ~HotfixQueueTest() override { engine::Http::SetBackend({}); }

    // The finish callback, noting the frame it ran in.
    engine::Callback<void()> Finish() {
        // Notes the frame number at the moment of the call, so tests can compare it with the count
        // they saved before stepping.
        return engine::Callback<void()>::FromFunctor([this] { finishedAt.push_back(FrameCount()); },
                                                     this);
    }
    // Leaves the log alone, so messages pile up over all the frames stepped. Frames below empties
    // it before each one.
    static void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    // Steps frames, keeping the log lines each frame added (the log is emptied first).
    std::vector<std::vector<std::string>> Frames(int count) {
        // Entry i holds what the frame numbered start + i + 1 logged, where start is the count
        // before the call. After the call, messages holds only the last frame's lines.
        std::vector<std::vector<std::string>> perFrame;
        for (int i = 0; i < count; ++i) {
            messages.clear();
            Frame();
            std::vector<std::string> texts;
            for (const auto& message : messages) {
                texts.push_back(message.text);
            }
            perFrame.push_back(texts);
        }
        return perFrame;
    }

    // Held here as well as by engine::Http, so a test can look up open requests and answer them.
    std::shared_ptr<engine::FakeHttpBackend> http;
    // One entry for each run of the callback: the value tells when it ran, the size how often.
    std::vector<int> finishedAt;
};

// Each file name becomes a command of its own, so three loads and the callback make four commands,
// and a load that succeeds gives way to the next command in the following frame.
TEST_F(HotfixQueueTest, LoadsRunOneAFrameInTheOrderQueuedAndTheFinishCallbackLast) {
    TwoGroups();
    // The temporary path makes the bytes particular to this test. Patch blobs are registered by
    // their MD5, and one seen before would log ret:1 instead of the ret:0 expected below.
    const auto a = Blob("patch a of " + temp.path());
    const auto b = Blob("patch b of " + temp.path());
    const auto c = ModuleBytes("sample_c");
    const std::string dir = data + "/AssetBundles/hotfix";
    Place("hotfix/a.bytes", a);
    Place("hotfix/b.bytes", b);
    Place("hotfix/c.so", c);
    // The lines are appended after TwoGroups has woken the instance and are still found by the
    // loads. Each must carry the MD5 of exactly the bytes placed, or the load ends with an error.
    Line("hashes.csv", "hotfix/a.bytes", a);
    Line("hashes.csv", "hotfix/b.bytes", b);
    Line("hashes.csv", "hotfix/c.so", c);

    // Drops whatever the setup logged, so that the check for an empty log covers the three calls
    // alone.
    messages.clear();
    HotfixDllHelper::LoadPatchDLL(dir, {"a.bytes", "b.bytes"});
    HotfixDllHelper::LoadHotfixDLL(dir, {"c.so"});
    HotfixDllHelper::SetFinishCallback(Finish());
    EXPECT_THAT(Infos(), IsEmpty()) << "nothing runs inside the calls";

    const int start = FrameCount();
    const auto frames = Frames(5);
    EXPECT_THAT(frames[0], ElementsAre("load patch dll with io:" + dir + "/a.bytes",
                                       "LoadMetadataForAOTAssembly ret:0"));
    EXPECT_THAT(frames[1], ElementsAre("load patch dll with io:" + dir + "/b.bytes",
                                       "LoadMetadataForAOTAssembly ret:0"));
    // Both constructors run before the first OnDllLoaded, all within the frame of the load.
    EXPECT_THAT(frames[2],
                ElementsAre("load hotfix dll with io:" + dir + "/c.so", "Sample.C: new First",
                            "Sample.C: new Second", "Sample.C: First.OnDllLoaded",
                            "Sample.C: Second.OnDllLoaded"));
    // The loads run in frames start + 1, start + 2 and start + 3, which leaves start + 4 for the
    // callback, seen as frames[3].
    EXPECT_THAT(finishedAt, ElementsAre(start + 4));
    EXPECT_THAT(frames[4], IsEmpty());
    // Files of the data directory are read directly and never go through HTTP.
    EXPECT_TRUE(http->requests().empty());
}

// A package file is fetched by a request, so its load can span several frames. It stays at the
// head of the queue meanwhile and holds back everything behind it.
TEST_F(HotfixQueueTest, TheFinishCallbackWaitsForAPackageModulesRequest) {
    TwoGroups();
    const auto c = ModuleBytes("sample_c");
    const std::string dir = package + "/assets/Hotfix";
    const std::string file = WriteBytes("pkg/assets/Hotfix/c.so", c);
    HotfixDllHelper::LoadHotfixDLL(dir, {"c.so"});
    HotfixDllHelper::SetFinishCallback(Finish());

    // Four frames pass without an answer. Only the first logs the request, and the callback must
    // not have run in any of them.
    const auto frames = Frames(4);
    EXPECT_THAT(frames[0], ElementsAre("load hotfix dll with request:" + file));
    EXPECT_THAT(finishedAt, IsEmpty()) << "the request is still open";
    const auto transfer = http->FindPending(file);
    ASSERT_TRUE(transfer) << "the package file is requested by its path";
    http->Respond(transfer, engine::FakeHttpResponse(200, std::string(c.begin(), c.end())));
    // Taken after the answer but before the next frame: the load sees the answer in frame answered
    // + 1 and the callback runs in answered + 2. The third step would show a second run of the
    // callback.
    const int answered = FrameCount();
    messages.clear();
    Steps(3);
    EXPECT_THAT(InfosFrom("Sample.C: Second"), ElementsAre("Sample.C: Second.OnDllLoaded"));
    EXPECT_THAT(finishedAt, ElementsAre(answered + 2))
        << "the load ends in the frame that sees the answer, the callback runs the next";
}

// An error ends only its own load. Unlike a load that succeeds, a failed one takes one more frame
// to leave the queue, and the frame numbers below depend on that.
TEST_F(HotfixQueueTest, AFailedLoadEndsWithItsErrorAndTheQueueMovesOn) {
    TwoGroups();
    const auto bad = ModuleBytes("sample_c");
    Place("hotfix/bad.so", bad);
    // The line exists but describes different bytes, so the load gets as far as comparing the MD5
    // and fails there, not for want of a line.
    Line("hashes.csv", "hotfix/bad.so", Blob("other bytes"));
    const std::string dir = data + "/AssetBundles/hotfix";
    HotfixDllHelper::LoadHotfixDLL(dir, {"bad.so"});
    // This file is never written. The load still makes its request, and the failure comes from the
    // answer the test gives.
    HotfixDllHelper::LoadHotfixDLL(package + "/assets", {"gone.so"});
    HotfixDllHelper::SetFinishCallback(Finish());

    const int start = FrameCount();
    auto frames = Frames(3);
    EXPECT_THAT(frames[0], ElementsAre("load hotfix dll with io:" + dir + "/bad.so",
                                       "load hotfix dll err:the module's MD5 differs from its "
                                       "line in its group's cached hash list: " +
                                           dir + "/bad.so"));
    EXPECT_THAT(frames[1], IsEmpty()) << "the ended load leaves the queue in this tick";
    EXPECT_THAT(frames[2],
                ElementsAre("load hotfix dll with request:" + package + "/assets/gone.so"));
    // Failing the request logs nothing yet; the load reports the error in the next frame it is
    // stepped.
    http->Fail(http->FindPending(package + "/assets/gone.so"), "file missing");
    frames = Frames(4);
    EXPECT_THAT(frames[0], ElementsAre("load hotfix dll err:file missing"));
    // Traced: start + 1 logs the MD5 error, start + 2 removes that load, start + 3 makes the
    // request, start + 4 logs its failure, start + 5 removes it and start + 6 runs the callback.
    EXPECT_THAT(finishedAt, ElementsAre(start + 6));
    EXPECT_THAT(InfosFrom("Sample.C"), IsEmpty()) << "nothing of the module ran";
}

// Both files have a correct line, so they pass the hash check and fail only when the loader is
// given their bytes.
TEST_F(HotfixQueueTest, BytesThatAreNoModuleEndTheLoadWithTheLoadersText) {
    TwoGroups();
    std::string text;
    // The text must be long enough for the loader to judge the header; a few bytes would give
    // "file too short" instead. At 13 characters a round, the loop stops at 260.
    while (text.size() < 256) {
        text += "not a module ";
    }
    const auto notElf = Blob(text);
    const auto noEntry = ModuleBytes("no_entry");
    Place("hotfix/text.so", notElf);
    Line("hashes.csv", "hotfix/text.so", notElf);
    Place("hotfix/noentry.so", noEntry);
    Line("hashes.csv", "hotfix/noentry.so", noEntry);
    HotfixDllHelper::LoadHotfixDLL(data + "/AssetBundles/hotfix", {"text.so", "noentry.so"});
    HotfixDllHelper::SetFinishCallback(Finish());
    // Two frames for each failed load, one for the error and one to leave the queue, then the
    // fifth for the callback. Steps keeps the log, so both errors are still there to count.
    Steps(5);
    const auto failures = Failures();
    ASSERT_EQ(failures.size(), 2u);
    EXPECT_THAT(failures[0], HasSubstr("cannot load module: "));
    EXPECT_THAT(failures[0], HasSubstr("invalid ELF header"));
    EXPECT_THAT(failures[1],
                HasSubstr("cannot load module: it has no entry gamehost_module_entry"));
    EXPECT_EQ(finishedAt.size(), 1u) << "the queue went on after both";
}

TEST_F(HotfixQueueTest, RoutinesAndAnEmptyFinishCallbackAreCommandsBetweenTheLoads) {
    TwoGroups();
    const auto a = Blob("patch a of " + temp.path());
    const auto b = Blob("patch b of " + temp.path());
    Place("patch/a.bytes", a);
    Place("patch/b.bytes", b);
    Line("hashes.csv", "patch/a.bytes", a);
    Line("hashes.csv", "patch/b.bytes", b);
    const std::string dir = data + "/AssetBundles/patch";
    // The coroutine keeps the reference, so the vector must outlive the frames that resume it.
    // Passing it as a parameter instead of capturing it keeps the routine independent of the
    // lambda object.
    const auto routine = [](std::vector<int>& steps) -> engine::Routine {
        for (int step = 0; step < 3; ++step) {
            steps.push_back(FrameCount());
            // No yield after the last step: the routine ends in the frame of its third step, and
            // the next command can run in the frame after.
            if (step < 2) {
                co_yield nullptr;
            }
        }
    };
    std::vector<int> steps;
    const int start = FrameCount();
    HotfixDllHelper::LoadPatchDLL(dir, {"a.bytes"});
    HotfixDllHelper::StartRoutine(std::make_unique<engine::Routine>(routine(steps)));
    HotfixDllHelper::LoadPatchDLL(dir, {"b.bytes"});
    // A second SetFinishCallback does not replace the first. Each call queues a command, and an
    // empty callback still uses up a frame.
    HotfixDllHelper::SetFinishCallback({});
    HotfixDllHelper::SetFinishCallback(Finish());
    // Traced: a.bytes in start + 1, the routine in start + 2 to start + 4, b.bytes in start + 5,
    // the empty callback in start + 6 and the real one in start + 7.
    const auto frames = Frames(7);
    EXPECT_THAT(frames[0], ElementsAre("load patch dll with io:" + dir + "/a.bytes",
                                       "LoadMetadataForAOTAssembly ret:0"));
    EXPECT_THAT(steps, ElementsAre(start + 2, start + 3, start + 4)) << "three steps, three frames";
    EXPECT_THAT(frames[4], ElementsAre("load patch dll with io:" + dir + "/b.bytes",
                                       "LoadMetadataForAOTAssembly ret:0"));
    EXPECT_THAT(finishedAt, ElementsAre(start + 7))
        << "the empty finish callback ends in its first step, in the frame before";
    // A null routine is refused in the call itself, without waiting for a frame.
    EXPECT_THROW(HotfixDllHelper::StartRoutine(nullptr), engine::NullReferenceError);
}

// A table of paths against one rule: a file below AssetBundles needs a matching line in the list
// of the group its path belongs to, and other places in or outside the data directory are refused
// whatever the lists say.
TEST_F(HotfixQueueTest, OnlyTheTwoTrustedSourcesLoadAndTheDataDirectoryNeedsItsLine) {
    TwoGroups();
    const auto module = ModuleBytes("sample_c");
    const auto changed = [&module] {
        auto bytes = module;
        // Flips a single bit in the middle. The size stays the same as in the line, so only the
        // MD5 can tell the two apart.
        bytes[bytes.size() / 2] ^= 0x01;
        return bytes;
    }();
    const std::string bundles = data + "/AssetBundles";
    Place("hotfix/good.so", module);
    Line("hashes.csv", "hotfix/good.so", module);
    Place("hotfix/changed.so", changed);
    Line("hashes.csv", "hotfix/changed.so", module);
    Place("hotfix/noline.so", module);
    Place("pipe/own.so", module);
    Line("pipe.csv", "pipe/own.so", module);
    // The prefix "pipe/" assigns this path to the group PIPE, and only pipe.csv is consulted. The
    // correct line in hashes.csv does not help.
    Place("pipe/default.so", module);
    Line("hashes.csv", "pipe/default.so", module);  // in the default group's list only
    const std::string outside = WriteBytes("data/files/x.so", module);
    // Gives the file beside AssetBundles a line that matches its bytes, so its refusal can only
    // come from where it lies.
    Line("hashes.csv", "../x.so", module);
    const std::string elsewhere = WriteBytes("elsewhere/x.so", module);

    const std::string md5 =
        "load hotfix dll err:the module's MD5 differs from its line in its "
        "group's cached hash list: ";
    const std::string noLine =
        "load hotfix dll err:the module has no line in its group's cached "
        "hash list: ";
    const std::string notInBundles =
        "load hotfix dll err:a module of the data directory must lie "
        "in its AssetBundles folder: ";
    const std::string refused =
        "load hotfix dll err:only modules of the data directory's "
        "AssetBundles folder or of the installed package are loaded, not ";
    struct Case {
        std::string path;
        std::string error;  // empty: loads and is announced
    };
    // Paths are resolved before they are judged: "/./hotfix/../hotfix/good.so" ends at good.so and
    // loads, "/../x.so" ends in the data directory outside AssetBundles, and "/../../x.so" leaves
    // the data directory altogether. The errors quote the path as it was given. A relative path is
    // refused even though a bundle of that name exists.
    const std::vector<Case> cases = {
        {bundles + "/hotfix/good.so", ""},
        {bundles + "/hotfix/changed.so", md5 + bundles + "/hotfix/changed.so"},
        {bundles + "/hotfix/noline.so", noLine + bundles + "/hotfix/noline.so"},
        {bundles + "/pipe/own.so", ""},
        {bundles + "/pipe/default.so", noLine + bundles + "/pipe/default.so"},
        {outside, notInBundles + outside},
        {bundles + "/../x.so", notInBundles + bundles + "/../x.so"},
        {bundles + "/./hotfix/../hotfix/good.so", ""},
        {bundles + "/../../x.so", refused + bundles + "/../../x.so"},
        {elsewhere, refused + elsewhere},
        {"hotfix/good.so", refused + "hotfix/good.so"},
    };
    for (const Case& c : cases) {
        messages.clear();
        // With an empty folder, Combine hands the path on unchanged, so the unusual spellings
        // reach the check as written.
        HotfixDllHelper::LoadHotfixDLL("", {c.path});
        Frame();
        // The same bytes are loaded by three of the cases and announced each time, since each load
        // yields a module of its own.
        const auto announced = InfosFrom("Sample.C: Second.OnDllLoaded");
        if (c.error.empty()) {
            EXPECT_EQ(announced.size(), 1u) << c.path;
            EXPECT_THAT(Failures(), IsEmpty()) << c.path;
        } else {
            EXPECT_THAT(announced, IsEmpty()) << c.path;
            EXPECT_THAT(Failures(), ElementsAre(c.error)) << c.path;
        }
        Frame();  // the ended command leaves the queue
    }
    EXPECT_TRUE(http->requests().empty());
}

// Paths with a scheme count as neither of the two folders. The refusal comes from the text of the
// path, so no groups need to be set up here.
TEST_F(HotfixQueueTest, AnAddressIsRefusedBeforeAnyRequestIsMade) {
    engine::Http::SetBackend({});  // the real client: a request would reach the server
    engine::testing::LoopbackHttpServer server;
    const auto module = ModuleBytes("sample_c");
    server.SetResponse("/x.so", {200, "OK", {}, std::string(module.begin(), module.end())});
    HotfixDllHelper::LoadHotfixDLL(server.Url(""), {"x.so"});
    HotfixDllHelper::LoadPatchDLL("https://127.0.0.1:" + std::to_string(server.port()), {"x.so"});
    HotfixDllHelper::LoadHotfixDLL("file://" + package + "/assets", {"x.so"});
    // Three failed loads of two frames each, the error and then the removal.
    Steps(6);
    EXPECT_THAT(
        Failures(),
        ElementsAre("load hotfix dll err:only modules of the data directory's AssetBundles "
                    "folder or of the installed package are loaded, not " +
                        server.Url("/x.so"),
                    "load patch dll err:only modules of the data directory's AssetBundles "
                    "folder or of the installed package are loaded, not https://127.0.0.1:" +
                        std::to_string(server.port()) + "/x.so",
                    "load hotfix dll err:only modules of the data directory's AssetBundles "
                    "folder or of the installed package are loaded, not file://" +
                        package + "/assets/x.so"));
    // The server was really listening and had an answer ready for /x.so, so zero requests means
    // the client never got in touch with it.
    EXPECT_EQ(server.requests().size(), 0u);
}

// There are no groups and no hash lists in this test: a module of the installed package is loaded
// without a line.
TEST_F(HotfixQueueTest, APackageModuleLoadsWithoutALineThroughTheRealClient) {
    engine::Http::SetBackend({});
    const auto module = ModuleBytes("sample_c");
    const std::string file = WriteBytes("pkg/assets/Hotfix/c.so", module);
    HotfixDllHelper::LoadHotfixDLL(package + "/assets/Hotfix", {"c.so"});
    HotfixDllHelper::SetFinishCallback(Finish());
    // A real transfer takes an unknown number of frames, so frames are stepped until the callback
    // has run. Being queued behind the load, it also marks the load's end.
    ASSERT_TRUE(
        engine::testing::PollUntil([this] { return !finishedAt.empty(); }, [] { Frame(); }));
    EXPECT_THAT(InfosFrom("load hotfix dll with "),
                ElementsAre("load hotfix dll with request:" + file));
    EXPECT_THAT(InfosFrom("Sample.C: Second.OnDllLoaded"),
                ElementsAre("Sample.C: Second.OnDllLoaded"));
    EXPECT_THAT(Failures(), IsEmpty());
    EXPECT_EQ(finishedAt.size(), 1u);
}

// The platform decides how a package file is read. On iOS it is opened directly, so the load ends
// in its first frame instead of waiting for a request.
TEST_F(HotfixQueueTest, OnIosPackagePathsAreReadDirectlyAndDataPathsStillNeedTheirLine) {
    TwoGroups();
    // Copies the current profile and changes just the platform; it must be in place before the
    // loads run.
    engine::DeviceProfile profile = engine::DeviceProfile::current();
    profile.platform = engine::RuntimePlatform::IPhonePlayer;
    engine::DeviceProfile::SetCurrent(profile);
    const auto module = ModuleBytes("sample_c");
    const std::string file = WriteBytes("pkg/assets/Hotfix/c.so", module);
    // The same bytes as the package module, placed without a line, so the folder alone makes the
    // difference between the two results.
    const std::string data_file = Place("hotfix/c.so", module);
    HotfixDllHelper::LoadHotfixDLL(package + "/assets/Hotfix", {"c.so"});
    HotfixDllHelper::LoadHotfixDLL(data + "/AssetBundles/hotfix", {"c.so"});
    const auto frames = Frames(3);
    EXPECT_THAT(frames[0], ElementsAre("load hotfix dll with io:" + file, "Sample.C: new First",
                                       "Sample.C: new Second", "Sample.C: First.OnDllLoaded",
                                       "Sample.C: Second.OnDllLoaded"));
    EXPECT_THAT(frames[1], ElementsAre("load hotfix dll with io:" + data_file,
                                       "load hotfix dll err:the module has no line in its group's "
                                       "cached hash list: " +
                                           data_file));
    EXPECT_TRUE(http->requests().empty());
}

// The same file named twice gives two commands. Both pass the hash check, but the blob is kept
// once, so the second registration reports 1.
TEST_F(HotfixQueueTest, APatchModuleFromTheDataDirectoryRegistersOnce) {
    TwoGroups();
    const auto blob = Blob("patch blob of " + temp.path());
    const std::string file = Place("patch/meta.bytes", blob);
    Line("hashes.csv", "patch/meta.bytes", blob);
    HotfixDllHelper::LoadPatchDLL(data + "/AssetBundles/patch", {"meta.bytes", "meta.bytes"});
    // Two frames are enough, because loads that succeed follow each other without a frame between
    // them.
    Steps(2);
    EXPECT_THAT(InfosFrom("LoadMetadata"), ElementsAre("LoadMetadataForAOTAssembly ret:0",
                                                       "LoadMetadataForAOTAssembly ret:1"));
}

// A folder's trailing slash is not doubled, an absolute name replaces the folder, and an empty
// folder adds no leading slash, which would turn a relative name into an absolute one.
TEST_F(HotfixQueueTest, NamesJoinTheFolderAndAnAbsoluteNameStandsAlone) {
    EXPECT_EQ(HotfixDllHelper::Combine("/data/files/AssetBundles", "a.so"),
              "/data/files/AssetBundles/a.so");
    EXPECT_EQ(HotfixDllHelper::Combine("/data/files/AssetBundles/", "a.so"),
              "/data/files/AssetBundles/a.so");
    EXPECT_EQ(HotfixDllHelper::Combine("/data/files/AssetBundles", "/pkg/assets/a.so"),
              "/pkg/assets/a.so");
    EXPECT_EQ(HotfixDllHelper::Combine("", "a.so"), "a.so");
}

}  // namespace
}  // namespace hotupdate_test
