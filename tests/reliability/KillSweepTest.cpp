// The kill sweep of the update road through the real program, on copies of the demo package
// with the loopback gateway and CDN of the demo started here: per scenario a reference run, a
// logged run that gives every (checkpoint, pass) reached, and per pair a run killed there, a
// restart with --auto-confirm and a third run. After the kill nothing torn or unverified stands
// at a final path (I1); no bundle loaded by the restart or the third run mismatches its cached
// line (I2); the restart reaches "main.lua" (or, in the repair scenario, the repair's final
// dialog) and exits 0 (I3); the third run fetches nothing, asks nothing and leaves the folder the
// reference run leaves (I4). Each scenario is a case of its own (the build runs them in
// parallel); a table names the checkpoints each must pass, and together they name every one.
//
// Road checkpoints run at every pass, the platform's at their first, middle and last pass;
// GAMEHOST_SWEEP_FULL=1 (scripts/kill-sweep.sh) runs every pass of every checkpoint.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <future>
#include <iterator>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "host/patch/version/LocaleStrings.h"
#include "platform/core/CheckpointNames.h"
#include "platform/core/Log.h"
#include "platform/assets/BundlePacker.h"
#include "platform/assets/ZipArchive.h"
#include "platform/crypto/Md5.h"
#include "tests/e2e/DemoPackageCopy.h"
#include "tests/support/DocExamples.h"
#include "tests/reliability/ChildRun.h"
#include "tests/reliability/Invariants.h"
#include "tools/loopback/ContentIndex.h"
#include "tools/loopback/CdnFault.h"
#include "tools/loopback/DemoServers.h"

namespace {

namespace fs = std::filesystem;
using reliability::ChildEnd;

const std::string kMainLua = "demo main.lua: welcome text:";
const std::vector<std::string> kCachedLists = {"hashes.csv", "hashes-painting.csv"};
const std::vector<std::string> kVersionFiles = {"version.txt", "version-painting.txt"};
constexpr int kRunSeconds = 120;

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path DemoContent() { return fs::path(GAMEHOST_DEMO_PACKAGE).parent_path() / "cdn"; }

// The lists of a content folder.
std::vector<std::string> ServerLists(const fs::path& content) {
    std::vector<std::string> lists;
    for (const auto& group : loopback::ReadContentIndex(content).groups) {
        lists.push_back(Read(content / group.platform / "hash" / group.entry));
    }
    return lists;
}

void CopyFolder(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

// "path,size,md5" of every file below a persistent folder's "AssetBundles".
std::string FilesAsList(const fs::path& files) {
    std::string list;
    if (!fs::exists(files / "AssetBundles")) {
        return list;
    }
    for (const auto& item : fs::recursive_directory_iterator(files / "AssetBundles")) {
        if (item.is_regular_file()) {
            const auto digest = engine::Md5OfFile(item.path().string());
            list += fs::relative(item.path(), files / "AssetBundles").generic_string() + "," +
                    std::to_string(digest.size) + "," + digest.md5 + "\n";
        }
    }
    return list;
}

// Where a scenario's data folder starts.
enum class Start {
    Fresh,          // an empty data folder
    Updated,        // a completed first update, against the demo's content
    SecondVersion,  // a completed first update, against a newer content
};

struct Scenario {
    std::string name;  // the GoogleTest parameter's name (letters and digits)
    std::string program;
    bool background = false;  // "dTag-1" in the reply
    Start start = Start::Fresh;
    // Changes the data folder after its start (`updated` holds a completed first update).
    std::function<void(const fs::path& data)> prepare;
    bool repairQuits = false;  // the restart may end in the repair's final dialog
    // The checkpoints its logged run passes; together the scenarios name every listed one.
    std::set<std::string_view> checkpoints;
    // A log line that shows the reference run took the scenario's road, and one that would show
    // it took another (empty: none).
    std::string roadLog = {}, otherRoadLog = {};
};

// One worker's servers and package, so that runs in parallel see only their own requests.
class Lane {
public:
    Lane(const fs::path& root, const std::string& program, bool background, const fs::path& content)
        : root_(root), program_(program) {
        fs::create_directories(root_);
        e2e::CopyDemoPackage(root_ / "package", {}, e2e::DemoUpdate::Keep);
        servers_ = std::make_unique<loopback::DemoServers>(content);
        if (background) {
            auto reply = servers_->reply();
            reply.add_version("dTag-1");
            servers_->gateway().SetReply(reply);
        }
        std::ofstream(root_ / "package" / "assets" / "ServerInfo", std::ios::binary)
            << "loopback;127.0.0.1;" << servers_->gateway().port() << "\n";
        std::ofstream(root_ / "package" / "assets" / "ClientConfig", std::ios::binary) << "63\n";
    }
    ~Lane() {
        servers_.reset();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    ChildEnd Run(const fs::path& data, std::map<std::string, std::string> environment) const {
        return reliability::RunChild(program_,
                                     {"--package", (root_ / "package").string(), "--data",
                                      data.string(), "--auto-confirm", "--max-seconds", "90"},
                                     environment, kRunSeconds);
    }
    size_t RequestsEndingIn(const std::string& path) const {
        size_t count = 0;
        for (const auto& request : servers_->cdn().log()) {
            count += request.target.ends_with(path) ? 1 : 0;
        }
        return count;
    }
    size_t ResourceRequests() const {
        size_t count = 0;
        for (const auto& request : servers_->cdn().log()) {
            count += request.target.find("/resource/") != std::string::npos ? 1 : 0;
        }
        return count;
    }
    const fs::path& root() const { return root_; }
    fs::path Package() const { return root_ / "package"; }
    loopback::Cdn& cdn() const { return servers_->cdn(); }

private:
    fs::path root_;
    std::string program_;
    std::unique_ptr<loopback::DemoServers> servers_;
};

reliability::DataFolder Folder(const fs::path& data) {
    return {(data / "files").string(), kCachedLists, kVersionFiles};
}

reliability::FolderState State(const fs::path& data) {
    return reliability::ReadFolderState(Folder(data), {"version.txt", "version-s.txt"});
}

// The (name, pass) pairs a sweep kills at, from the logged run's names in order.
std::vector<std::pair<std::string, int>> Pairs(const std::vector<std::string>& passed, bool full) {
    std::map<std::string, int> counts;
    for (const auto& name : passed) {
        ++counts[name];
    }
    std::set<std::string> platform;
    for (const auto& description : engine::checkpoint::kAll) {
        if (description.platform) {
            platform.insert(std::string(description.name));
        }
    }
    std::vector<std::pair<std::string, int>> pairs;
    for (const auto& [name, count] : counts) {
        if (full || platform.count(name) == 0) {
            for (int k = 1; k <= count; ++k) {
                pairs.emplace_back(name, k);
            }
        } else {
            for (const int k : std::set<int>{1, (count + 1) / 2, count}) {
                pairs.emplace_back(name, k);
            }
        }
    }
    return pairs;
}

std::vector<std::string> LinesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// The scenarios' common start: the root of their folders, a completed first update and the newer
// content, made once per process for the scenarios that start from them.
class KillSweep : public ::testing::TestWithParam<Scenario> {
protected:
    static void SetUpTestSuite() {
        engine::Log::SetWriter([](engine::LogType, std::string_view) {});
        root_ = fs::temp_directory_path() / ("gamehost-sweep-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }

    static void MakeStart(Start start) {
        static bool updated = false, second = false;
        if (start == Start::Fresh || (updated && (second || start == Start::Updated))) {
            return;
        }
        Lane lane(root_ / "base-lane", GAMEHOST_EXE, false, DemoContent());
        if (!updated) {
            const ChildEnd first = lane.Run(root_ / "updated", {});
            ASSERT_TRUE(first.exited && first.exitCode == 0) << first.output;
            ASSERT_NE(first.output.find(kMainLua), std::string::npos) << first.output;
            updated = true;
        }
        if (start == Start::SecondVersion && !second) {
            MakeSecondVersion(lane.Package(), root_ / "updated", root_ / "cdn2");
            second = true;
        }
    }

    // The demo content's next version: "ui/news" with other bytes (replaced in the cache) and
    // "ui/login" back at the package's bytes (its cached copy deleted), under newer entries.
    static void MakeSecondVersion(const fs::path& package, const fs::path& updated,
                                  const fs::path& content) {
        const fs::path bundles = root_ / "cdn2-bundles";
        CopyFolder(package / "assets" / "AssetBundles", bundles);
        CopyFolder(updated / "files" / "AssetBundles", bundles);
        fs::copy_file(package / "assets" / "AssetBundles" / "ui" / "login", bundles / "ui" / "login",
                      fs::copy_options::overwrite_existing);
        const std::string news = (bundles / "ui" / "news").string();
        const engine::BundleListing listing = engine::ReadBundleListing(news);
        const engine::ZipArchive archive = engine::ZipArchive::OpenFile(news);
        std::vector<std::vector<uint8_t>> contents;
        for (const auto& asset : listing.assets) {
            std::vector<uint8_t> bytes = archive.Read(*archive.Find(asset.entry));
            const std::string more = " Read it again in the next version.";
            bytes.insert(bytes.end(), more.begin(), more.end());
            contents.push_back(std::move(bytes));
        }
        engine::WriteBundle(news + ".new", listing, contents);
        fs::rename(news + ".new", news);
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"cdn", "--platform", "android", "--entry", "$DEFAULT_RES$1$0$7",
                  "--exclude-prefix", "painting/", bundles.string(), "-o", content.string()},
                 {"cdn", "--platform", "android", "--entry", "$PAINTING$5", "--prefix",
                  "painting/", bundles.string(), "-o", content.string()}}) {
            const ChildEnd packed = reliability::RunChild(GAMEHOST_PACK_EXE, args, {});
            ASSERT_TRUE(packed.exited && packed.exitCode == 0) << packed.output;
        }
    }
    static void TearDownTestSuite() {
        fs::remove_all(root_);
        engine::Log::SetWriter(nullptr);
    }

    // Runs one scenario's sweep; returns the checkpoint names its logged run passed.
    std::set<std::string> Sweep(const Scenario& scenario) {
        const bool full = std::getenv("GAMEHOST_SWEEP_FULL") != nullptr;
        const fs::path base = root_ / scenario.name;
        const fs::path content =
            scenario.start == Start::SecondVersion ? root_ / "cdn2" : DemoContent();
        Lane lane(base / "lane", scenario.program, scenario.background, content);
        const auto fresh = [&](const std::string& name) {
            const fs::path data = base / name;
            fs::create_directories(data);
            if (scenario.start != Start::Fresh) {
                CopyFolder(root_ / "updated", data);
            }
            if (scenario.prepare) {
                scenario.prepare(data);
            }
            return data;
        };
        std::vector<std::string> accepted = ServerLists(content);
        for (const std::string& list : kCachedLists) {
            accepted.push_back(Read(lane.Package() / "assets" / list));
        }

        // The reference run, and the logged run of the same start.
        const fs::path reference = fresh("reference");
        for (const std::string& list : kCachedLists) {
            accepted.push_back(Read(reference / "files" / list));
        }
        // Files the scenario itself left (the broken "dependencies") were not put there by the
        // road: they count as lines of their own.
        accepted.push_back(FilesAsList(reference / "files"));
        const ChildEnd referenceEnd = lane.Run(reference, {});
        EXPECT_TRUE(referenceEnd.exited && referenceEnd.exitCode == 0) << referenceEnd.output;
        if (!scenario.roadLog.empty()) {
            EXPECT_NE(referenceEnd.output.find(scenario.roadLog), std::string::npos)
                << referenceEnd.output;
        }
        if (!scenario.otherRoadLog.empty()) {
            EXPECT_EQ(referenceEnd.output.find(scenario.otherRoadLog), std::string::npos)
                << referenceEnd.output;
        }
        const reliability::FolderState expected = State(reference);
        const fs::path logged = fresh("logged");
        const ChildEnd loggedEnd =
            lane.Run(logged, {{"GAMEHOST_CHECKPOINT_LOG", (base / "passed.log").string()}});
        EXPECT_TRUE(loggedEnd.exited && loggedEnd.exitCode == 0) << loggedEnd.output;
        const std::vector<std::string> passed = LinesOf(Read(base / "passed.log"));
        const auto pairs = Pairs(passed, full);

        // The pairs in parallel lanes of their own.
        constexpr size_t kLanes = 3;
        std::atomic<size_t> next{0};
        std::mutex failures;
        std::vector<std::string> report;
        const auto work = [&](size_t laneIndex) {
            const Lane own(base / ("lane-" + std::to_string(laneIndex)), scenario.program,
                           scenario.background, content);
            for (size_t i = next++; i < pairs.size(); i = next++) {
                const auto& [name, pass] = pairs[i];
                const std::string where = name + "#" + std::to_string(pass);
                std::vector<std::string> found = KillAndRestart(own, fresh("kill-" + std::to_string(i)),
                                                                where, accepted, expected, scenario,
                                                                base / ("loads-" + std::to_string(i)));
                std::lock_guard lock(failures);
                for (auto& text : found) {
                    report.push_back(where + ": " + text);
                }
            }
        };
        std::vector<std::future<void>> workers;
        for (size_t laneIndex = 0; laneIndex < kLanes; ++laneIndex) {
            workers.push_back(std::async(std::launch::async, work, laneIndex));
        }
        for (auto& worker : workers) {
            worker.get();
        }
        std::string text;
        for (const auto& line : report) {
            text += line.substr(0, 2000) + "\n";
        }
        std::cout << scenario.name << ": " << pairs.size() << " kills, " << report.size()
                  << " findings\n";
        EXPECT_TRUE(report.empty()) << scenario.name << ", " << pairs.size() << " kills:\n" << text;
        return std::set<std::string>(passed.begin(), passed.end());
    }

    static std::vector<std::string> KillAndRestart(const Lane& lane, const fs::path& data,
                                                   const std::string& where,
                                                   const std::vector<std::string>& accepted,
                                                   const reliability::FolderState& expected,
                                                   const Scenario& scenario,
                                                   const fs::path& loads) {
        std::vector<std::string> found;
        const ChildEnd killed = lane.Run(data, {{"GAMEHOST_KILL_AT", where}});
        if (killed.signal != SIGKILL) {
            found.push_back("the run was not killed there (exit " + std::to_string(killed.exitCode) +
                            ")");
            return found;
        }
        for (auto& text : reliability::CheckNothingTorn(Folder(data), accepted)) {
            found.push_back(text);
        }
        // The restart with the CDN healthy.
        const ChildEnd restart =
            lane.Run(data, {{"GAMEHOST_LOAD_LOG", loads.string() + "-restart"}});
        const bool reachedMain = restart.output.find(kMainLua) != std::string::npos;
        const bool repaired =
            restart.output.find("dialog: " + Translation::Locale().DownloadMgr_182) !=
            std::string::npos;
        if (!restart.exited || restart.exitCode != 0 ||
            !(reachedMain || (scenario.repairQuits && repaired))) {
            found.push_back("I3: the restart did not end in main.lua: exit " +
                            std::to_string(restart.exitCode) + "\n" + restart.output);
        }
        for (auto& text : reliability::CheckLoadsMatchTheirLines(
                 Folder(data), Read(loads.string() + "-restart"))) {
            found.push_back(text);
        }
        // The third run converges.
        const size_t before = lane.ResourceRequests();
        const ChildEnd third = lane.Run(data, {{"GAMEHOST_LOAD_LOG", loads.string() + "-third"}});
        if (!third.exited || third.exitCode != 0 || third.output.find(kMainLua) == std::string::npos) {
            found.push_back("I3: the third run did not end in main.lua:\n" + third.output);
        }
        if (lane.ResourceRequests() != before) {
            found.push_back("I4: the third run fetched files");
        }
        if (third.output.find("dialog: ") != std::string::npos) {
            found.push_back("I4: the third run asked:\n" + third.output);
        }
        for (auto& text : reliability::CheckLoadsMatchTheirLines(
                 Folder(data), Read(loads.string() + "-third"))) {
            found.push_back(text);
        }
        for (auto& text : reliability::CompareFolders(expected, State(data))) {
            found.push_back(text);
        }
        return found;
    }

    static fs::path root_;
};

fs::path KillSweep::root_;

namespace cp = engine::checkpoint;

// The road's checkpoints that every update which fetches files passes, and the platform's writes
// below them.
std::set<std::string_view> UpdateCheckpoints(std::set<std::string_view> more) {
    more.insert({cp::kFilePartial, cp::kFileBeforeReplace, cp::kFileAfterReplace,
                 cp::kFileAfterAppend, cp::kCheckAfterListFetch, cp::kCheckAfterDeletes,
                 cp::kDownloadAfterVerify, cp::kDownloadAfterPlace, cp::kDownloadAfterRecord,
                 cp::kStep3AfterUpdate, cp::kStep3BeforeGatewayState, cp::kStep3AfterGatewayState});
    return more;
}

// The concurrent downloader's log line when the launch path's list is done.
const std::string kLaunchListDone = "multifiledownloader remove listinfo : LaunchUpdate";

std::set<std::string_view> Without(std::set<std::string_view> names, std::string_view name) {
    names.erase(name);
    return names;
}

const std::vector<Scenario>& Scenarios() {
    static const std::vector<Scenario> scenarios = {
        {"launch", GAMEHOST_EXE, false, Start::Fresh, nullptr, false,
         UpdateCheckpoints({cp::kGroupBeforeVersion}), kLaunchListDone},
        // The library verifies a file before it places it (bg.library-placed), so the host's
        // verify-before-place checkpoint has no pass here.
        {"background", GAMEHOST_EXE, true, Start::Fresh, nullptr, false,
         Without(UpdateCheckpoints({cp::kBgLibraryPlaced, cp::kBgBeforeEnd}),
                 cp::kDownloadAfterVerify)},
        // The per-group downloads of each group in place of the launch path's downloader.
        {"pergroup", GAMEHOST_PERGROUP_RUNNER, false, Start::Fresh, nullptr, false,
         UpdateCheckpoints({cp::kGroupBeforeVersion}), "update file.", kLaunchListDone},
        // A second server version after a completed first update: cached files deleted and
        // replaced.
        {"secondversion", GAMEHOST_EXE, false, Start::SecondVersion, nullptr, false,
         UpdateCheckpoints({cp::kGroupBeforeVersion})},
        // A completed update whose "dependencies" was broken since: the repair road.
        {"repair", GAMEHOST_EXE, false, Start::Updated,
         [](const fs::path& data) {
             std::ofstream(data / "files" / "AssetBundles" / "dependencies",
                           std::ios::binary | std::ios::trunc)
                 << "broken manifest";
         },
         true, {cp::kRepairAfterPlace, cp::kStep3AfterUpdate}},
        // A completed update whose painting lines still stand in the default group's cached
        // list: the move at wake.
        {"move", GAMEHOST_EXE, false, Start::Updated,
         [](const fs::path& data) {
             const fs::path files = data / "files";
             std::ofstream(files / "hashes.csv", std::ios::binary | std::ios::app)
                 << Read(files / "hashes-painting.csv");
             fs::remove(files / "hashes-painting.csv");
         },
         false, {cp::kMoveAfterGroupList}},
    };
    return scenarios;
}

void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

TEST_P(KillSweep, EveryCheckpointConverges) {
    const Scenario& scenario = GetParam();
    MakeStart(scenario.start);
    if (HasFatalFailure()) {
        return;
    }
    const std::set<std::string> passed = Sweep(scenario);
    // The scenario reaches the checkpoints the table gives it.
    std::vector<std::string> missing;
    for (const std::string_view name : scenario.checkpoints) {
        if (passed.count(std::string(name)) == 0) {
            missing.emplace_back(name);
        }
    }
    EXPECT_EQ(missing, std::vector<std::string>{}) << "not passed by the logged run";
    if (scenario.start == Start::SecondVersion) {
        // The second version really deleted a cached file and replaced another.
        const fs::path second = root_ / scenario.name / "reference" / "files";
        const fs::path served = root_ / "cdn2-bundles" / "ui" / "news";
        EXPECT_FALSE(fs::exists(second / "AssetBundles" / "ui" / "login"));
        EXPECT_EQ(Read(second / "hashes.csv").find("ui/login,"), std::string::npos);
        const std::string news = "ui/news," + std::to_string(fs::file_size(served)) + "," +
                                 engine::Md5OfFile(served.string()).md5;
        EXPECT_NE(Read(second / "hashes.csv").find(news), std::string::npos);
        EXPECT_EQ(engine::Md5OfFile((second / "AssetBundles" / "ui" / "news").string()).md5,
                  engine::Md5OfFile(served.string()).md5);
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, KillSweep, ::testing::ValuesIn(Scenarios()),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             return info.param.name;
                         });

// Every listed checkpoint is one that some scenario's sweep must pass (each sweep checks its own
// names), so a checkpoint added to the list without a scenario that reaches it fails here.
TEST(KillSweepTable, EveryListedCheckpointBelongsToSomeScenario) {
    std::set<std::string_view> reached, listed;
    for (const Scenario& scenario : Scenarios()) {
        reached.insert(scenario.checkpoints.begin(), scenario.checkpoints.end());
    }
    std::vector<std::string_view> missing;
    for (const auto& description : engine::checkpoint::kAll) {
        listed.insert(description.name);
        if (reached.count(description.name) == 0) {
            missing.push_back(description.name);
        }
    }
    EXPECT_EQ(missing, std::vector<std::string_view>{});
    std::vector<std::string_view> unknown;
    std::set_difference(reached.begin(), reached.end(), listed.begin(), listed.end(),
                        std::back_inserter(unknown));
    EXPECT_EQ(unknown, std::vector<std::string_view>{});
}

}  // namespace

namespace {

// The page's example: the demo killed at its second verified download, with the names it passed.
TEST(KillSweepDocs, TheDocumentedKillStopsTheDemoThereAndLogsThePassedNames) {
    const auto blocks = test_support::FencedBlocks(
        std::string(GAMEHOST_SOURCE_DIR) + "/docs/checkpoints.md", "sh");
    ASSERT_EQ(blocks.size(), 1u);
    const std::string& block = blocks[0];
    const auto value = [&](const std::string& name) {
        const size_t at = block.find(name + "=");
        const size_t start = at + name.size() + 1;
        std::string text = block.substr(start, block.find_first_of(" \\\n", start) - start);
        std::erase(text, '\'');
        return text;
    };
    ASSERT_NE(block.find("gamehost --demo"), std::string::npos);
    const std::string killAt = value("GAMEHOST_KILL_AT");
    ASSERT_EQ(killAt, "download.after-verify#2");
    const fs::path log = fs::temp_directory_path() / ("docs-passed-" + std::to_string(::getpid()));
    fs::remove(log);
    const ChildEnd end = reliability::RunChild(
        GAMEHOST_EXE, {"--demo"}, {{"GAMEHOST_KILL_AT", killAt}, {"GAMEHOST_CHECKPOINT_LOG", log.string()}},
        kRunSeconds);
    EXPECT_EQ(end.signal, SIGKILL) << end.output;
    const std::vector<std::string> passed = LinesOf(Read(log));
    ASSERT_FALSE(passed.empty());
    EXPECT_EQ(passed.back(), "download.after-verify");
    EXPECT_EQ(std::count(passed.begin(), passed.end(), "download.after-verify"), 2);
    fs::remove(log);
    // The demo keeps its data folder; a killed one is this test's to remove.
    const std::string marker = "demo data folder: ";
    if (const size_t at = end.output.find(marker); at != std::string::npos) {
        const size_t start = at + marker.size();
        fs::remove_all(end.output.substr(start, end.output.find('\n', start) - start));
    }
}

}  // namespace

namespace {

// The CDN fault matrix's cells that heal within the run, through the real program with
// --auto-confirm: a fault on one file's first requests (one on each CDN host), the first CDN
// host down for the whole run, and the first host holding its answer (of the file, or of the
// default group's server list) until the road gives up on it: by the stall limit, 3 s for the
// list and the launch path (the package's UpdateSettings); on the background path by the
// library's 30 s or the CDN's own 30 s bound on a held answer, whichever ends first. The run
// ends in "main.lua" with nothing torn and its loads matching their lines; the run after it
// fetches nothing and leaves the fault-free reference's folder (I1 to I4).
TEST(ProgramFaults, FaultsThatHealWithinTheRunEndInAConvergedFolder) {
    engine::Log::SetWriter([](engine::LogType, std::string_view) {});
    const fs::path root =
        fs::temp_directory_path() / ("gamehost-program-faults-" + std::to_string(::getpid()));
    fs::remove_all(root);
    std::string news;  // the MD5 of a file the update fetches
    for (const std::string& list : ServerLists(DemoContent())) {
        for (const std::string& line : LinesOf(list)) {
            if (line.starts_with("ui/news,")) {
                news = line.substr(line.rfind(',') + 1);
            }
        }
    }
    ASSERT_EQ(news.size(), 32u);
    const std::string defaultList =
        "android/hash/" + loopback::ReadContentIndex(DemoContent()).groups.at(0).entry;
    struct Cell {
        std::string fault;  // a CDN fault; empty: host 0 down for the whole run
        std::string path;   // below a host's mount: the faulty request's path
        bool everyHost;     // on the first request at each host, else at host 0 only
    };
    const std::string file = "android/resource/" + news;
    const std::vector<Cell> cells = {
        {"bad-md5", file, true},   {"truncate 100", file, true}, {"drop", file, true},
        {"status 404", file, true}, {"", file, false},           {"hold", file, false},
        {"hold", defaultList, false},
    };
    for (const bool background : {false, true}) {
        const Lane lane(root / (background ? "background" : "launch"), GAMEHOST_EXE, background,
                        DemoContent());
        std::ofstream(lane.Package() / "resources" / "CKCaches" / "UpdateSettings.asset",
                      std::ios::binary | std::ios::trunc)
            << R"({"hashListStallLimitSeconds": 3})";
        const fs::path reference = root / (background ? "reference-bg" : "reference");
        const ChildEnd referenceEnd = lane.Run(reference, {});
        ASSERT_TRUE(referenceEnd.exited && referenceEnd.exitCode == 0) << referenceEnd.output;
        const auto expected = State(reference);
        std::vector<std::string> accepted = ServerLists(DemoContent());
        for (const std::string& list : kCachedLists) {
            accepted.push_back(Read(lane.Package() / "assets" / list));
        }
        for (size_t index = 0; index < cells.size(); ++index) {
            const Cell& cell = cells[index];
            const std::string name =
                cell.fault.empty() ? "host 0 down" : cell.fault + " " + cell.path;
            SCOPED_TRACE(std::string(background ? "background, " : "launch, ") + name);
            const fs::path data =
                root / ("data-" + std::to_string(background) + "-" + std::to_string(index));
            if (!cell.fault.empty()) {
                for (const auto& [host, mount] : {std::pair<size_t, std::string>{0, "/"}, {1, "/cdn/"}}) {
                    if (host != 0 && !cell.everyHost) {
                        continue;
                    }
                    loopback::CdnFaultRule rule;
                    rule.host = host;
                    rule.path = mount + cell.path;
                    rule.fault = loopback::CdnFault::Parse(cell.fault);
                    rule.count = 1;
                    lane.cdn().AddFault(rule);
                }
            } else {
                lane.cdn().StopHost(0);
            }
            const fs::path loads = root / "loads";
            fs::remove(loads);
            const size_t asked = lane.RequestsEndingIn(cell.path);
            const ChildEnd run = lane.Run(data, {{"GAMEHOST_LOAD_LOG", loads.string()}});
            if (!cell.fault.empty()) {
                EXPECT_GE(lane.RequestsEndingIn(cell.path) - asked, 2u)
                    << "the faulty answer and the one after it";
            }
            if (cell.fault.empty()) {
                lane.cdn().StartHost(0);
            }
            lane.cdn().ClearFaults();
            lane.cdn().ReleaseHeld();
            EXPECT_TRUE(run.exited && run.exitCode == 0) << run.output;
            EXPECT_NE(run.output.find(kMainLua), std::string::npos) << run.output;
            EXPECT_EQ(reliability::CheckNothingTorn(Folder(data), accepted), std::vector<std::string>{});
            EXPECT_EQ(reliability::CheckLoadsMatchTheirLines(Folder(data), Read(loads)),
                      std::vector<std::string>{});
            const size_t before = lane.ResourceRequests();
            const ChildEnd again = lane.Run(data, {});
            EXPECT_TRUE(again.exited && again.exitCode == 0) << again.output;
            EXPECT_EQ(lane.ResourceRequests(), before);
            EXPECT_EQ(again.output.find("dialog: "), std::string::npos) << again.output;
            EXPECT_EQ(reliability::CompareFolders(expected, State(data)), std::vector<std::string>{});
        }
    }
    fs::remove_all(root);
    engine::Log::SetWriter(nullptr);
}

}  // namespace
