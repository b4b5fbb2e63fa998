// The CDN fault matrix through start-up step 3's driver (VersionMgr.Init with the update screen),
// against the loopback gateway and three loopback CDN hosts serving two main groups: a fault that
// outlasts the road's attempts ends in the road's dialog and log texts with nothing torn or
// unverified at a final path (I1); once the fault is gone, the dialog's confirm retries, the retry
// completes, and the data folder is the fault-free run's (I4), each of its bundles matching its
// cached line when the next step opens it (I2).
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/patch/groups/HotfixTexts.h"
#include "host/patch/version/NetConst.h"
#include "host/sdk/DramselSdkMgr.h"
#include "platform/assets/AssetBundle.h"
#include "platform/assets/BundlePacker.h"
#include "platform/core/Time.h"
#include "tests/support/PacedFrames.h"
#include "tests/reliability/Invariants.h"
#include "tests/update/UpdateFixture.h"
#include "tools/loopback/Gateway.h"

namespace update_test {
namespace {

namespace fs = std::filesystem;
namespace hotfix_texts = DramSel::CarvoskRuntime::hotfix_texts;
using bgdownload_test::DownloadState;
using loopback::CdnFault;
using loopback::CdnFaultRule;
namespace bg_texts = bgdownload_test::bg_texts;

// The load log of this process: the bundles the tests open, as the program's next step would.
const std::string& LoadLog() {
    static const std::string path = [] {
        const std::string log =
            (fs::temp_directory_path() / ("driver-faults-loads-" + std::to_string(::getpid())))
                .string();
        ::setenv("GAMEHOST_LOAD_LOG", log.c_str(), 1);
        return log;
    }();
    return path;
}
[[maybe_unused]] const std::string& kLoadLogSetEarly = LoadLog();
// Constructed after the path, so destroyed before it.
struct LoadLogRemoval {
    ~LoadLogRemoval() {
        std::error_code ignored;
        fs::remove(LoadLog(), ignored);
    }
} loadLogRemoval;

std::string LoadsSoFar() {
    std::ifstream in(LoadLog(), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A bundle file holding one text asset, so that the engine's loader opens it.
std::string BundleBytes(const std::string& name, const std::string& text) {
    const fs::path file =
        fs::temp_directory_path() / ("driver-faults-bundle-" + std::to_string(::getpid()));
    engine::BundleListing listing;
    listing.name = name;
    listing.assets.push_back({name + "/text", "text", "text.txt"});
    engine::WriteBundle(file.string(), listing, {std::vector<uint8_t>(text.begin(), text.end())});
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(file);
    return bytes;
}

const std::vector<std::pair<std::string, std::string>>& UiBundles() {
    static const std::vector<std::pair<std::string, std::string>> bundles = {
        {"ui/login.ab", BundleBytes("ui/login.ab", std::string(3000, 'l'))},
        {"ui/main.ab", BundleBytes("ui/main.ab", "main bundle")}};
    return bundles;
}
const std::vector<std::pair<std::string, std::string>>& CharBundles() {
    static const std::vector<std::pair<std::string, std::string>> bundles = {
        {"char/hero.ab", BundleBytes("char/hero.ab", std::string(70000, 'h'))},
        {"char/l2d/girl.ab", BundleBytes("char/l2d/girl.ab", "girl")}};
    return bundles;
}

class DriverFaultTest : public UpdateTest {
protected:
    static constexpr size_t kHosts = 3;

    ~DriverFaultTest() override {
        for (auto* server : {direct.get(), proxy.get()}) {
            if (server != nullptr) {
                server->Stop();
            }
        }
        DramselSdkMgr::Reset();
    }

    // The two main groups on three CDN hosts, the downloader, a stored preference, the free
    // space for the size question, and the version manager holding the entries (so that step 3
    // updates without a query) unless `query`.
    void Road(bool query = false) {
        Groups(UiBundles(), CharBundles(), kHosts);
        groups[0]->GroupData()->hashNamePrefix = "$DEFAULT_RES$";
        groups[1]->GroupData()->hashNamePrefix = "$CHAR$";
        entry = engine::SceneObject::Create("GameMain");
        entry->AddComponent<Velmorant::DownloadTool::MultiFileDownloader>();
        GroupMainHelper::SavePrefs(DMFileChecker::Prefs::Max);
        versions = VersionMgr::Inst();
        FreeSpace(5000);
        if (query) {
            versions->groupVerDict.clear();
            carvosk->SetCdnUrlList({});
        } else {
            versions->hashStrings = std::vector<std::string>{kDefaultEntry, kCharEntry};
        }
        for (const auto& [path, bytes] : served) {
            lines += groups_test::HashLine(path, bytes) + "\n";
        }
    }
    void StartStep3() {
        loadsBefore = LoadsSoFar().size();
        versions->Init(engine::Callback<void()>::FromFunctor([this] { ++nexts; }, this));
    }

    static std::string FileTarget(const std::string& bytes) {
        return "/android/resource/" + engine::Md5Hex(bytes);
    }
    static std::string ListTarget(const std::string& entry) { return "/android/hash/" + entry; }
    // A fault on every host for every request of one path (none: every one).
    void Fault(const std::string& path, const std::string& fault,
               std::optional<uint64_t> count = std::nullopt) {
        cdn->AddFault(CdnFaultRule{std::nullopt, path, CdnFault::Parse(fault), count});
    }
    // The hosts of the attempts at one path. HTTP clients send a request again at once when a
    // reused connection drops before any answer, to the same host; an attempt of the road always
    // moves to the next host, so a repeat on one host counts once.
    // A road that stays on its line (a malformed list) is counted by its requests.
    std::vector<size_t> HostsOf(const std::string& target, bool collapse = true) const {
        std::vector<size_t> hosts;
        for (const auto& request : cdn->log()) {
            if (request.target.ends_with(target) &&
                (!collapse || hosts.empty() || hosts.back() != request.host)) {
                hosts.push_back(request.host);
            }
        }
        return hosts;
    }
    size_t AttemptsOf(const std::string& target) const { return HostsOf(target).size(); }

    // Frames until the condition holds; false after 30 s of real time. Fine steps keep the
    // loopback answers' real latency far below any time-out on the virtual clock.
    static bool Until(const std::function<bool()>& done, float step = 1.0f / 30) {
        return engine::testing::PollUntil(
            done, [step] { engine::FrameLoop::Step(step); }, std::chrono::seconds(30));
    }
    // Frames whose virtual time never runs ahead of real time: on a loaded machine the fine
    // steps of Until can pass an attempt's whole time-out before a loopback answer already on its
    // way is read, so a cell that expects answers, not time-outs, waits at this pace.
    static bool UntilPaced(const std::function<bool()>& done) {
        return engine::testing::StepPacedUntil(done);
    }
    static bool DialogSays(const std::string& text) {
        return DialogShown() && DialogText() == text;
    }
    // The size question that comes first whenever files are to be fetched.
    void ConfirmSizeQuestion() {
        ASSERT_TRUE(Until([] { return DialogShown(); }));
        ASSERT_TRUE(DialogText().starts_with(Translation::Locale().VersionMgr_256.substr(
            0, Translation::Locale().VersionMgr_256.find("{0}"))))
            << DialogText();
        Press("confirm");
    }

    reliability::DataFolder Folder() const {
        return {data,
                {*groups[0]->localHashFile, *groups[1]->localHashFile},
                {*groups[0]->localVersionFile, *groups[1]->localVersionFile}};
    }
    // I1: every file at a final path is a served, shipped or already cached one, whole lines.
    void ExpectNothingTorn(const std::vector<std::string>& alsoAccepted = {}) const {
        std::vector<std::string> accepted = {lines, Read(temp.path() + "/pkg/CHAR_hash.txt")};
        accepted.insert(accepted.end(), alsoAccepted.begin(), alsoAccepted.end());
        EXPECT_EQ(reliability::CheckNothingTorn(Folder(), accepted), std::vector<std::string>{});
        std::vector<std::string> temporary;
        if (fs::exists(DataPath("AssetBundles"))) {
            for (const auto& item : fs::recursive_directory_iterator(DataPath("AssetBundles"))) {
                if (item.path().extension() == ".tmp") {
                    temporary.push_back(item.path().string());
                }
            }
        }
        EXPECT_EQ(temporary, std::vector<std::string>{});
    }
    // I4 and I2: the fault-free run's folder (every served file, its cached line, both
    // versions), and every bundle the next step opens matches its cached line.
    void ExpectConverged() const {
        reliability::FolderState expected;
        for (const auto& [path, bytes] : served) {
            expected.files[path] = engine::Md5Hex(bytes);
            expected.cachedLines[path] = groups_test::HashLine(path, bytes);
        }
        const std::vector<std::string> versionFiles = Folder().versionFiles;
        expected.texts[versionFiles[0]] = "1.2.4";
        expected.texts[versionFiles[1]] = served.count("char/hero.ab") != 0 ? "0.0.8" : "<missing>";
        EXPECT_EQ(reliability::CompareFolders(expected,
                                              reliability::ReadFolderState(Folder(), versionFiles)),
                  std::vector<std::string>{});
        for (const auto& [path, bytes] : served) {
            auto bundle = engine::AssetBundle::LoadFromFile(DataPath("AssetBundles/" + path));
            EXPECT_TRUE(bundle) << path;
            if (bundle) {
                bundle->Unload(true);
            }
        }
        const std::string loads = LoadsSoFar().substr(loadsBefore);
        EXPECT_NE(loads, "");
        EXPECT_EQ(reliability::CheckLoadsMatchTheirLines(Folder(), loads),
                  std::vector<std::string>{});
    }

    std::unique_ptr<loopback::Gateway> direct, proxy;
    std::string lines;       // the served lines of both groups
    size_t loadsBefore = 0;  // the load log's length when the step began
    int nexts = 0;
};

// ---- The group check through the driver: the failed group's code and VersionMgr_177 ----

struct ListCell {
    const char* fault;  // a CDN fault, or "malformed" for a served list that is not a list
    int code;
    std::vector<size_t> hosts;  // of the five attempts
};

class GroupCheckCell : public DriverFaultTest, public ::testing::WithParamInterface<ListCell> {};

// The second group's list fails on every host: five attempts, then "{0} error code : {1}" with
// its name and code, HASH_CHECK_FAILED and its dialog; the confirm after the fault is gone checks
// only that group again and completes the update.
TEST_P(GroupCheckCell, TheFailedGroupIsNamedAndOnlyItIsCheckedAgain) {
    Road();
    const std::string list = ListTarget(kCharEntry);
    const std::string listFile = temp.path() + "/cdn" + list;
    const std::string servedList = Read(listFile);
    const std::string fault = GetParam().fault;
    if (fault == "malformed") {
        std::ofstream(listFile, std::ios::binary | std::ios::trunc) << "char/hero.ab,12\n";
    } else {
        Fault(list, fault);
    }
    StartStep3();
    ASSERT_TRUE(Until([] { return DialogShown(); }));
    EXPECT_EQ(DialogText(), Translation::Locale().VersionMgr_177);
    EXPECT_TRUE(Logs(FormatText(hotfix_texts::kGroupErrorCode, "CHAR", GetParam().code)));
    EXPECT_EQ(Count("ErrorAction Code:HASH_CHECK_FAILED"), 1u);
    const bool malformed = fault == "malformed";
    EXPECT_EQ(HostsOf(list, !malformed), GetParam().hosts);
    EXPECT_EQ(AttemptsOf(ListTarget(kDefaultEntry)), 1u);
    ExpectNothingTorn();

    cdn->ClearFaults();
    std::ofstream(listFile, std::ios::binary | std::ios::trunc) << servedList;
    Press("confirm");
    ConfirmSizeQuestion();
    ASSERT_TRUE(Until([this] { return nexts > 0; }));
    std::vector<size_t> retried = GetParam().hosts;
    retried.push_back(0);
    EXPECT_EQ(HostsOf(list, !malformed), retried);
    EXPECT_EQ(AttemptsOf(ListTarget(kDefaultEntry)), 1u)
        << "the checked group is not checked again";
    EXPECT_EQ(quits, 0);
    ExpectConverged();
}

INSTANTIATE_TEST_SUITE_P(Faults, GroupCheckCell,
                         ::testing::Values(ListCell{"drop", 2, {0, 1, 2, 0, 1}},
                                           ListCell{"status 404", 2, {0, 1, 2, 0, 1}},
                                           ListCell{"truncate 10", 2, {0, 1, 2, 0, 1}},
                                           ListCell{"malformed", 3, {0, 0, 0, 0, 0}}),
                         [](const auto& info) {
                             std::string name = info.param.fault;
                             std::erase_if(name, [](char c) { return !std::isalnum(c); });
                             return name;
                         });

// ---- The launch path and the background path: a file failing on every host ----

enum class Path { Launch, Background };

struct FileCell {
    Path path;
    const char* fault;
};

class FileCellTest : public DriverFaultTest, public ::testing::WithParamInterface<FileCell> {};

// The second group's big file fails on every host. Launch: the list fails, no ".tmp" file is
// left, `_tryCount` + 1 and Download_Background_Fail. Background: the run fails, OnError clears
// the major groups, "BGDownload re try count:" and Download_Background_Fail. The confirm after
// the fault is gone starts the check again and fetches the file from the next CDN address.
TEST_P(FileCellTest, TheRunFailsWithItsDialogAndTheRetryUsesTheNextAddress) {
    Road();
    const bool background = GetParam().path == Path::Background;
    if (background) {
        android::download::RegisterDownloadLibrary();
        Mgr().IsUseDownloadBackgrond(true);
    }
    const std::string hero = FileTarget(CharBundles()[0].second);
    Fault(hero, GetParam().fault);
    StartStep3();
    ConfirmSizeQuestion();
    ASSERT_TRUE(Until([] { return DialogSays(Translation::Locale().Download_Background_Fail); }));
    EXPECT_EQ(HostsOf(hero), std::vector<size_t>{0});
    if (background) {
        EXPECT_TRUE(Logs(std::string(bg_texts::kRetryCount) + "1"));
        for (const auto& group : groups) {
            EXPECT_EQ(group->state, DownloadState::None) << group->groupName();
        }
    } else {
        EXPECT_EQ(CarvoskUpdater::Inst()._tryCount, 1);
    }
    EXPECT_EQ(Bundle("char/hero.ab"), "<missing>");
    ExpectNothingTorn();
    EXPECT_EQ(nexts, 0);

    cdn->ClearFaults();
    Press("confirm");
    ConfirmSizeQuestion();
    ASSERT_TRUE(Until([this] { return nexts > 0; }));
    EXPECT_EQ(HostsOf(hero), (std::vector<size_t>{0, 1}));
    EXPECT_EQ(quits, 0);
    ExpectConverged();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FileCellTest,
    ::testing::Values(FileCell{Path::Launch, "bad-md5"}, FileCell{Path::Launch, "truncate 100"},
                      FileCell{Path::Launch, "drop"}, FileCell{Path::Launch, "status 404"},
                      FileCell{Path::Background, "bad-md5"},
                      FileCell{Path::Background, "truncate 100"},
                      FileCell{Path::Background, "drop"}, FileCell{Path::Background, "status 404"}),
    [](const auto& info) {
        std::string name = std::string(info.param.path == Path::Launch ? "Launch" : "Background") +
                           info.param.fault;
        std::erase_if(name, [](char c) { return !std::isalnum(c); });
        return name;
    });

// ---- The "dependencies" repair ----

class RepairCell : public DriverFaultTest, public ::testing::WithParamInterface<const char*> {};

// A broken "dependencies" whose repair fails on every host: as the pass, the repair ends in
// DownloadMgr_182 and the confirm quits; the next start repairs again and its file matches.
TEST_P(RepairCell, AFailedRepairQuitsAndTheNextStartRepairsAgain) {
    const std::string manifest = BundleBytes("dependencies", "the manifest");
    Groups({{"dependencies", manifest}}, {}, kHosts);
    groups[0]->GroupData()->hashNamePrefix = "$DEFAULT_RES$";
    groups[1]->GroupData()->hashNamePrefix = "$CHAR$";
    entry = engine::SceneObject::Create("GameMain");
    entry->AddComponent<Velmorant::DownloadTool::MultiFileDownloader>();
    GroupMainHelper::SavePrefs(DMFileChecker::Prefs::Max);
    versions = VersionMgr::Inst();
    FreeSpace(5000);
    versions->hashStrings = std::vector<std::string>{kDefaultEntry, kCharEntry};
    lines = groups_test::HashLine("dependencies", manifest) + "\n";
    StartStep3();
    ConfirmSizeQuestion();
    ASSERT_TRUE(Until([this] { return nexts > 0; }));
    ASSERT_EQ(Bundle("dependencies"), manifest);

    const auto& t = Translation::Locale();
    const std::string broken = "broken manifest";
    std::ofstream(DataPath("AssetBundles/dependencies"), std::ios::binary | std::ios::trunc)
        << broken;
    const std::string brokenLine = groups_test::HashLine("dependencies", broken);
    Fault(FileTarget(manifest), GetParam());
    versions->StartCheck();
    ASSERT_TRUE(Until([] { return DialogShown(); }));
    EXPECT_EQ(DialogText(),
              FormatText(t.DownloadMgr_180,
                         ::HashUtil::BytesToString(static_cast<int64_t>(manifest.size()))));
    Press("confirm");
    ASSERT_TRUE(Until([&t] { return DialogSays(t.DownloadMgr_182); }));
    ExpectNothingTorn({brokenLine});
    EXPECT_NE(Bundle("dependencies"), manifest);
    Press("confirm");
    EXPECT_EQ(quits, 1);

    cdn->ClearFaults();
    versions->StartCheck();
    ASSERT_TRUE(Until([] { return DialogShown(); }));
    Press("confirm");
    ASSERT_TRUE(Until([&t] { return DialogSays(t.DownloadMgr_182); }));
    EXPECT_EQ(Bundle("dependencies"), manifest);
    ExpectNothingTorn();
    Press("confirm");
    EXPECT_EQ(quits, 2);
    EXPECT_EQ(nexts, 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, RepairCell,
                         ::testing::Values("bad-md5", "truncate 10", "drop", "status 404"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase_if(name, [](char c) { return !std::isalnum(c); });
                             return name;
                         });

// ---- The version query ----

class QueryCell : public DriverFaultTest, public ::testing::WithParamInterface<const char*> {
protected:
    std::unique_ptr<loopback::Gateway> Listen(const std::string& mode) {
        loopback::GatewayOptions options;
        options.modes = {loopback::GatewayMode::Parse(mode)};
        options.reply = Reply({kDefaultEntry, kCharEntry}, Bases());
        options.bound = std::chrono::seconds(60);
        auto server = std::make_unique<loopback::Gateway>(std::move(options));
        server->Start();
        return server;
    }
};

// A gateway that is silent, down or answers garbage: no entries, the retry dialog VersionMgr_143
// (a silent one after its attempts of 3, 4 and 5 s and the proxy's), nothing fetched from the
// CDN; the confirm once the gateway answers repeats the query and completes the update.
TEST_P(QueryCell, TheRetryDialogAndTheConfirmRepeatsTheQuery) {
    Road(true);
    const std::string mode = GetParam();
    direct = Listen(mode == "down" ? "answer" : mode);
    proxy = Listen(mode == "down" ? "answer" : mode);
    if (mode == "down") {
        direct->Stop();
        proxy->Stop();
    }
    NetConst::INIT_GATEWAY_HOST() = "127.0.0.1";
    NetConst::INIT_GATEWAY_PORT() = direct->port();
    NetConst::ProxyList() = {std::make_shared<UrlInfo>("127.0.0.1", proxy->port())};
    const double start = engine::Time::realtimeSinceStartupAsDouble();
    StartStep3();
    const auto shown = [] { return DialogShown(); };
    ASSERT_TRUE(mode == "silent" ? Until(shown, 0.01f) : UntilPaced(shown));
    EXPECT_EQ(DialogText(), Translation::Locale().VersionMgr_143);
    const double took = engine::Time::realtimeSinceStartupAsDouble() - start;
    if (mode == "silent") {
        EXPECT_GE(took, 3 + 4 + 5);
    } else {
        EXPECT_LT(took, 3.0) << "each attempt ends at once";
    }
    // A silent gateway's six attempts end by their time-outs; the others' by the connection.
    EXPECT_EQ(StartingWith("CONNECTION TIMEOUT").size(), mode == "silent" ? 6u : 0u);
    EXPECT_EQ(cdn->log().size(), 0u);
    ExpectNothingTorn();

    for (auto* server : {direct.get(), proxy.get()}) {
        server->SetModes({loopback::GatewayMode::Parse("answer")});
        if (mode == "down") {
            server->Start();
        }
    }
    Press("confirm");
    ConfirmSizeQuestion();
    ASSERT_TRUE(Until([this] { return nexts > 0; }));
    EXPECT_EQ(quits, 0);
    ExpectConverged();
}

INSTANTIATE_TEST_SUITE_P(Faults, QueryCell, ::testing::Values("silent", "down", "raw"));

}  // namespace
}  // namespace update_test
