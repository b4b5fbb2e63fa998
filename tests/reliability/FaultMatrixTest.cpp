// The CDN fault matrix of a resource group's roads (the group check, the whole-group pass, single
// files) on the virtual clock with the driven HTTP backend: each fault either outlasts the road's
// attempts or heals after the first K requests, and each cell ends as the road's rules say. At the
// end of every failing run nothing torn or unverified stands at a final path (I1); the confirmed
// retry then completes and leaves the folder the fault-free reference leaves (I4).
#include <gtest/gtest.h>

#include "platform/core/Time.h"
#include "platform/net/FakeHttpBackend.h"
#include "tests/patch/GroupDownloadFixture.h"
#include "tests/reliability/FaultDriver.h"
#include "tests/reliability/Invariants.h"

namespace {

using namespace groups_test;

constexpr const char* kEntry = "$DEFAULT_RES$1$0$5";
const std::vector<std::string> kAddresses = {"http://cdn0.test/", "http://cdn1.test/",
                                             "http://cdn2.test/"};

using reliability::Fault;
using Cdn = reliability::DrivenCdn;

class FaultMatrixTest : public GroupDownloadTest {
protected:
    FaultMatrixTest() { engine::Http::SetBackend(fake); }

    // A fresh runtime whose frames may be long: a held file waits thousands of seconds.
    void Fresh() {
        engine::Runtime::Reset();
        engine::Time::set_maximumDeltaTime(1000.0f);
        engine::Time::set_fixedDeltaTime(100.0f);
        messages.clear();
        cdn = Cdn(fake);
    }

    // Two files of the group, served, with the served list that names them.
    void Content() {
        a = Line("ui/a", Bytes(3000, 'a'));
        b = Line("ui/b", Bytes(5000, 'b'));
        serverList = Text(a) + "\n" + Text(b) + "\n";
        cdn.Serve(std::string("/android/hash/") + kEntry, serverList);
    }
    HashFields Line(const std::string& path, const std::string& bytes) {
        const HashFields entry = Offer(path, bytes);
        cdn.Serve("/android/resource/" + entry[2], bytes);
        return entry;
    }
    static std::string Text(const HashFields& entry) {
        return entry[0] + "," + entry[1] + "," + entry[2];
    }
    static std::string Resource(const HashFields& entry) { return "/android/resource/" + entry[2]; }

    // Frames of `dt` (answering the CDN before each) until the condition holds.
    bool Run(const std::function<bool()>& done, float dt = 0.2f, int frames = 400) {
        for (int i = 0; i < frames && !done(); ++i) {
            cdn.Answer();
            engine::FrameLoop::Step(dt);
        }
        return done();
    }
    reliability::DataFolder Folder() const {
        return {data, {"DEFAULT_RES_hash.txt"}, {"DEFAULT_RES_version.txt"}};
    }
    void ExpectNothingTorn() const {
        EXPECT_EQ(reliability::CheckNothingTorn(Folder(), {serverList}),
                  std::vector<std::string>{});
        EXPECT_TRUE(TempFiles().empty());
    }
    // What the fault-free road leaves: both files, their lines, the server's version.
    void ExpectConverged(bool versionWritten = true) const {
        reliability::FolderState reference;
        for (const HashFields* entry : {&a, &b}) {
            reference.files[(*entry)[0]] = (*entry)[2];
            reference.cachedLines[(*entry)[0]] = Text(*entry);
        }
        reference.texts["DEFAULT_RES_version.txt"] = versionWritten ? "1.0.5" : "<missing>";
        EXPECT_EQ(reliability::CompareFolders(
                      reference, reliability::ReadFolderState(Folder(), {"DEFAULT_RES_version.txt"})),
                  std::vector<std::string>{});
    }

    std::shared_ptr<engine::FakeHttpBackend> fake = std::make_shared<engine::FakeHttpBackend>();
    Cdn cdn{fake};
    HashFields a, b;
    std::string serverList;
};

// ---- The group check: five attempts across the addresses, then code 2 (3 for a bad list) ----

TEST_F(FaultMatrixTest, TheGroupCheck) {
    struct Cell {
        Fault fault;
        std::vector<int> lines;  // of the five attempts
        int code;
    };
    const std::vector<int> rotating = {0, 1, 2, 0, 1};
    const Cell cells[] = {
        {Fault::Dropped, rotating, 2},       {Fault::NotFound, rotating, 2},
        {Fault::HostDown, rotating, 2},      {Fault::CutShort, rotating, 2},
        {Fault::Held, rotating, 2},          {Fault::MalformedList, {0, 0, 0, 0, 0}, 3},
    };
    const std::string list = std::string("/android/hash/") + kEntry;
    for (const Cell& cell : cells) {
        for (const bool heals : {false, true}) {
            SCOPED_TRACE(std::string(reliability::Name(cell.fault)) + (heals ? ", healing after 2" : ""));
            Fresh();
            Content();
            cdn.SetFault(cell.fault, list, heals ? 2 : -1, true);
            DownloadMgr* group = MakeGroup("DEFAULT_RES", "1.0.0", "");
            Addresses(group, kAddresses);
            group->SetV(System::Version(1, 0, 5), kEntry);
            group->CheckD();
            ASSERT_TRUE(Run([&] { return group->state != DownloadState::Checking; }));
            if (heals) {
                EXPECT_EQ(group->state, DownloadState::CheckToUpdate);
                EXPECT_EQ(cdn.Lines(list),
                          std::vector<int>(cell.lines.begin(), cell.lines.begin() + 3));
                continue;
            }
            EXPECT_EQ(group->state, DownloadState::CheckFailure);
            EXPECT_EQ(group->errorCode, cell.code);
            EXPECT_EQ(cdn.Lines(list), cell.lines);
            ExpectNothingTorn();
            // The confirmed retry checks again and finds both files to fetch.
            cdn.Heal();
            group->CheckD();
            ASSERT_TRUE(Run([&] { return group->state != DownloadState::Checking; }));
            EXPECT_EQ(group->state, DownloadState::CheckToUpdate);
            EXPECT_EQ(group->toUpdate->size(), 2u);
        }
    }
}

// ---- The whole-group pass: a new pass on the next line per failure, code 4 after five ----

TEST_F(FaultMatrixTest, TheWholeGroupPass) {
    const Fault faults[] = {Fault::BadMd5, Fault::CutShort, Fault::Dropped,
                            Fault::NotFound, Fault::HostDown, Fault::Held};
    for (const Fault fault : faults) {
        for (const bool heals : {false, true}) {
            SCOPED_TRACE(std::string(reliability::Name(fault)) + (heals ? ", healing after 2" : ""));
            Fresh();
            std::filesystem::remove_all(data + "/AssetBundles");
            std::filesystem::remove(data + "/DEFAULT_RES_hash.txt");
            std::filesystem::remove(data + "/DEFAULT_RES_version.txt");
            Content();
            // Only b fails; a (the pass takes the list from its end) is done in the first pass
            // and never fetched again.
            cdn.SetFault(fault, Resource(b), heals ? 2 : -1, false);
            DownloadMgr* group = ReadyGroup({b, a});
            Addresses(group, kAddresses);
            group->UpdateD();
            // A held file waits for the pass's own limit of frame time: max(size / 20480, 3000) s.
            const float dt = fault == Fault::Held ? 500.0f : 0.2f;
            ASSERT_TRUE(Run([&] { return group->state != DownloadState::Updating; }, dt));
            EXPECT_EQ(cdn.Requests(Resource(a)), 1) << "a done file is not fetched again";
            if (heals) {
                EXPECT_EQ(group->state, DownloadState::UpdateSuccess);
                EXPECT_EQ(cdn.Lines(Resource(b)), (std::vector<int>{0, 1, 2}));
                ExpectConverged();
                continue;
            }
            EXPECT_EQ(group->state, DownloadState::UpdateFailure);
            EXPECT_EQ(group->errorCode, 4);
            EXPECT_EQ(cdn.Lines(Resource(b)), (std::vector<int>{0, 1, 2, 0, 1}));
            if (fault == Fault::Held) {
                EXPECT_TRUE(Logs("Download timeout."));
            }
            ExpectNothingTorn();
            // The confirmed retry: UpdateD from UpdateFailure starts at once, asking nothing.
            cdn.Heal();
            bool asked = false;
            group->UpdateD(engine::Callback<void(callbacks::Str, callbacks::System_Action_bool)>::
                               FromFunctor([&](callbacks::Str, callbacks::System_Action_bool) {
                                   asked = true;
                               },
                                           this));
            EXPECT_FALSE(asked);
            ASSERT_TRUE(Run([&] { return group->state != DownloadState::Updating; }));
            EXPECT_EQ(group->state, DownloadState::UpdateSuccess);
            ExpectConverged();
        }
    }
}

// ---- Single files: no retry, code 4 and the next line; the retry asks the next line ----

TEST_F(FaultMatrixTest, SingleFiles) {
    const Fault faults[] = {Fault::BadMd5, Fault::CutShort, Fault::Dropped,
                            Fault::NotFound, Fault::HostDown, Fault::Held};
    for (const Fault fault : faults) {
        for (const bool streamed : {false, true}) {
            SCOPED_TRACE(std::string(reliability::Name(fault)) + (streamed ? ", streamed" : ""));
            Fresh();
            std::filesystem::remove_all(data + "/AssetBundles");
            std::filesystem::remove(data + "/DEFAULT_RES_hash.txt");
            std::filesystem::remove(data + "/DEFAULT_RES_version.txt");
            Content();
            cdn.SetFault(fault, Resource(b), -1, true);
            DownloadMgr* group = ReadyGroup({a, b});
            Addresses(group, kAddresses);
            const auto start = [&](const std::string& path) {
                streamed ? group->UpdateBigF(path) : group->UpdateF(path);
            };
            start("ui/a");
            start("ui/b");
            ASSERT_TRUE(Run([&] {
                return group->CheckF("ui/a") != DownloadState::Updating &&
                       group->CheckF("ui/b") != DownloadState::Updating;
            }));
            EXPECT_EQ(group->CheckF("ui/a"), DownloadState::UpdateSuccess);
            EXPECT_EQ(group->CheckF("ui/b"), DownloadState::UpdateFailure);
            EXPECT_EQ(group->errorCode, 4);
            EXPECT_EQ(group->_currentLine, 1);
            EXPECT_EQ(cdn.Lines(Resource(b)), std::vector<int>{0});
            ExpectNothingTorn();
            cdn.Heal();
            start("ui/b");
            ASSERT_TRUE(Run([&] { return group->CheckF("ui/b") != DownloadState::Updating; }));
            EXPECT_EQ(group->CheckF("ui/b"), DownloadState::UpdateSuccess);
            EXPECT_EQ(cdn.Lines(Resource(b)), (std::vector<int>{0, 1}));
            ExpectConverged();
        }
    }
}

}  // namespace
