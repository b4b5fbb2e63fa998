// Start-up step 3 through the real program: a copy of the demo package that keeps its groups'
// version files and hash lists, a gateway list "ServerInfo" naming the loopback gateway that the
// test starts, whose reply carries the build's newer demo content on two loopback CDN hosts, and
// --auto-confirm for the chooser, the preference panel and the dialogs. Also `gamehost --demo`,
// which runs the same road against servers of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "host/patch/hash/HashUtil.h"
#include "host/patch/version/LocaleStrings.h"
#include "host/patch/version/TextFormat.h"
#include "platform/core/Log.h"
#include "platform/crypto/Md5.h"
#include "tests/e2e/DemoPackageCopy.h"
#include "tests/e2e/ProgramRunner.h"
#include "tools/loopback/ContentIndex.h"
#include "tools/loopback/DemoServers.h"

namespace {

namespace fs = std::filesystem;

struct Line {
    std::string path;
    int64_t size = 0;
    std::string md5;
    bool operator==(const Line&) const = default;
};

std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A hash list's lines by path.
std::map<std::string, Line> Lines(const std::string& text) {
    std::map<std::string, Line> lines;
    std::istringstream in(text);
    for (std::string row; std::getline(in, row);) {
        const auto first = row.find(','), second = row.find(',', first + 1);
        if (second == std::string::npos) {
            continue;
        }
        Line line{row.substr(0, first), std::stoll(row.substr(first + 1, second - first - 1)),
                  row.substr(second + 1)};
        lines[line.path] = line;
    }
    return lines;
}

const std::string kUpdatedWelcome =
    "demo main.lua: welcome text: Welcome to the demo package, updated from the CDN.";

class UpdateRoad : public ::testing::Test {
protected:
    struct Group {
        const char* shipped;  // the package's hash list and the data folder's cached one
        const char* version;  // the version file of both folders
    };
    static constexpr Group kGroups[] = {{"hashes.csv", "version.txt"},
                                        {"hashes-painting.csv", "version-painting.txt"}};

    void SetUp() override {
        // The servers log on this thread only.
        engine::Log::SetWriter([](engine::LogType, std::string_view) {});
        root_ = fs::temp_directory_path() /
                ("gamehost-update-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
        e2e::CopyDemoPackage(Package(), {}, e2e::DemoUpdate::Keep);
        servers_ = std::make_unique<loopback::DemoServers>(Content());
        ASSERT_TRUE(servers_->hasContent()) << Content();
        std::ofstream(Package() / "assets" / "ServerInfo", std::ios::binary)
            << "loopback;127.0.0.1;" << servers_->gateway().port() << "\n";
        std::ofstream(Package() / "assets" / "ClientConfig", std::ios::binary) << "63\n";
    }
    void TearDown() override {
        servers_.reset();
        engine::Log::SetWriter(nullptr);
        fs::remove_all(root_);
    }

    static fs::path Content() { return fs::path(GAMEHOST_DEMO_PACKAGE).parent_path() / "cdn"; }
    fs::path Package() const { return root_ / "package"; }
    fs::path Data(const std::string& name) const { return root_ / "data" / "files" / name; }

    // A run without limits: it must end by itself, through the scripts or a dialog.
    e2e::ProgramResult Run(const std::string& data = "data") {
        return e2e::RunProgram(GAMEHOST_EXE,
                               {"--package", Package().string(), "--data", (root_ / data).string(),
                                "--auto-confirm", "--log-level", "info"});
    }
    // What an update leaves in a data folder: every file below "AssetBundles" with its MD5, the
    // cached lists' lines in order, the version files and the gateway state.
    std::map<std::string, std::string> Snapshot(const std::string& data) const {
        const fs::path files = root_ / data / "files";
        std::map<std::string, std::string> snapshot;
        for (const auto& entry : fs::recursive_directory_iterator(files / "AssetBundles")) {
            if (entry.is_regular_file()) {
                snapshot[fs::relative(entry.path(), files).string()] =
                    engine::Md5OfFile(entry.path().string()).md5;
            }
        }
        for (const auto& group : kGroups) {
            std::string lines;
            for (const auto& [path, line] : Lines(Read(files / group.shipped))) {
                lines += path + "," + std::to_string(line.size) + "," + line.md5 + ";";
            }
            snapshot[group.shipped] = lines;
            snapshot[group.version] = Read(files / group.version);
        }
        snapshot["version-s.txt"] = Read(files / "version-s.txt");
        return snapshot;
    }
    // The CDN's lines of each group, from the content folder's index.
    static std::vector<std::map<std::string, Line>> ServerLists() {
        std::vector<std::map<std::string, Line>> lists;
        for (const auto& group : loopback::ReadContentIndex(Content()).groups) {
            lists.push_back(Lines(Read(Content() / group.platform / "hash" / group.entry)));
        }
        return lists;
    }
    // The server lines that the package does not ship as they stand: what a first run fetches.
    std::vector<Line> NewerLines() const {
        const auto servers = ServerLists();
        std::vector<Line> newer;
        for (size_t group = 0; group < servers.size(); ++group) {
            const auto shipped = Lines(Read(Package() / "assets" / kGroups[group].shipped));
            for (const auto& [path, line] : servers[group]) {
                const auto found = shipped.find(path);
                if (found == shipped.end() || !(found->second == line)) {
                    newer.push_back(line);
                }
            }
        }
        return newer;
    }
    size_t ResourceRequestsSince(size_t first) const {
        const auto log = servers_->cdn().log();
        size_t count = 0;
        for (size_t i = first; i < log.size(); ++i) {
            count += log[i].target.find("/resource/") != std::string::npos ? 1 : 0;
        }
        return count;
    }

    fs::path root_;
    std::unique_ptr<loopback::DemoServers> servers_;
};

// The first run answers the chooser, the preference panel and the size question, fetches every
// newer file once, each matching its line, appends the lines to the cached lists, installs the
// server versions and the gateway state, and runs "main.lua" on the updated bundles. A second
// run on the same data folder fetches nothing and asks nothing.
TEST_F(UpdateRoad, TheFirstRunUpdatesAndTheSecondRequestsNothing) {
    const auto& texts = Translation::Locale();
    const auto first = Run();
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const auto at = [&first](const std::string& text) { return first.output.find(text); };
    EXPECT_NE(at("panel: ServerChoosePanel"), std::string::npos) << first.output;
    EXPECT_NE(at("panel: PaintingPrefsPanel"), std::string::npos) << first.output;

    const auto newer = NewerLines();
    std::set<std::string> paths, md5s;
    int64_t bytes = 0;
    for (const auto& line : newer) {
        paths.insert(line.path);
        md5s.insert(line.md5);
        bytes += line.size;
    }
    // The demo's newer content: two changed bundles, a new one and the manifest that lists it.
    EXPECT_EQ(paths, (std::set<std::string>{"dependencies", "painting/portrait", "ui/login",
                                            "ui/news"}));
    const std::string question =
        "dialog: " + FormatText(texts.VersionMgr_256, ::HashUtil::BytesToString(bytes)) + "\n" +
        "answer: confirm";
    EXPECT_NE(at(question), std::string::npos) << first.output;
    EXPECT_LT(at("progress: " + texts.VersionMgr_115), at(question));
    EXPECT_LT(at(question), at("progress: " + texts.VersionMgr_324_1));
    EXPECT_LT(at("progress: " + texts.VersionMgr_324_1), at(kUpdatedWelcome)) << first.output;
    EXPECT_NE(at("demo main.lua: painting/portrait caption: Portrait of the harbour keeper, "
                 "finished."),
              std::string::npos)
        << first.output;

    for (const auto& line : newer) {
        const auto file = Data("AssetBundles/" + line.path);
        ASSERT_TRUE(fs::is_regular_file(file)) << line.path;
        EXPECT_EQ(engine::Md5OfFile(file.string()).md5, line.md5) << line.path;
    }
    std::set<std::string> requested;
    for (const auto& request : servers_->cdn().log()) {
        const auto slash = request.target.rfind("/resource/");
        if (slash != std::string::npos) {
            requested.insert(request.target.substr(slash + 10));
        }
    }
    EXPECT_EQ(requested, md5s);
    EXPECT_EQ(ResourceRequestsSince(0), md5s.size());

    const auto servers = ServerLists();
    for (size_t group = 0; group < servers.size(); ++group) {
        const auto cached = Lines(Read(Data(kGroups[group].shipped)));
        for (const auto& line : newer) {
            if (servers[group].count(line.path) > 0) {
                ASSERT_EQ(cached.count(line.path), 1u) << kGroups[group].shipped << line.path;
                EXPECT_EQ(cached.at(line.path), line) << line.path;
            }
        }
    }
    EXPECT_EQ(Read(Data("version.txt")), "1.0.6");
    EXPECT_EQ(Read(Data("version-painting.txt")), "0.0.4");
    EXPECT_EQ(Read(Data("version-s.txt")), "63");
    ASSERT_TRUE(servers_->gateway().WaitForClosed(1));
    const auto queries = servers_->gateway().log();
    ASSERT_EQ(queries.size(), 1u);
    ASSERT_EQ(queries[0].frames.size(), 1u);
    EXPECT_EQ(queries[0].frames[0].state, std::optional<std::uint32_t>(63));

    const size_t before = servers_->cdn().log().size();
    const auto second = Run();
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(ResourceRequestsSince(before), 0u);
    EXPECT_EQ(second.output.find("dialog: "), std::string::npos) << second.output;
    EXPECT_NE(second.output.find(kUpdatedWelcome), std::string::npos) << second.output;
}

// The background download, chosen by the reply's "dTag-1", leaves the data folder as the launch
// download leaves it.
TEST_F(UpdateRoad, TheBackgroundPathLeavesTheSameDataFolderAsTheLaunchPath) {
    const auto launch = Run("launch");
    ASSERT_EQ(launch.exitCode, 0) << launch.output;
    ASSERT_NE(launch.output.find(kUpdatedWelcome), std::string::npos) << launch.output;
    auto reply = servers_->reply();
    reply.add_version("dTag-1");
    servers_->gateway().SetReply(reply);
    const auto background = Run("background");
    ASSERT_EQ(background.exitCode, 0) << background.output;
    EXPECT_NE(background.output.find(kUpdatedWelcome), std::string::npos) << background.output;
    // The background download's end, which deletes its list file.
    const std::string ended = "BGDownload File.Delete DownloadForBackgroundList";
    EXPECT_EQ(launch.output.find(ended), std::string::npos) << launch.output;
    EXPECT_NE(background.output.find(ended), std::string::npos) << background.output;
    EXPECT_EQ(Snapshot("background"), Snapshot("launch"));
    // The four downloaded files, both groups' lists and versions, the gateway state.
    EXPECT_EQ(Snapshot("launch").size(), 4u + 2 * 2 + 1);
}

// A data folder whose "dependencies" no longer matches its line: the repair question with the
// line's size, the repair, the final dialog that quits before the scripts; the run after it
// reaches "main.lua".
TEST_F(UpdateRoad, ABrokenDependenciesIsFetchedAgainAndTheRunQuitsBeforeTheScripts) {
    const auto& texts = Translation::Locale();
    ASSERT_EQ(Run().exitCode, 0);
    const auto line = Lines(Read(Data("hashes.csv"))).at("dependencies");
    std::ofstream(Data("AssetBundles/dependencies"), std::ios::binary | std::ios::trunc)
        << "broken manifest";
    const size_t before = servers_->cdn().log().size();

    const auto repair = Run();
    ASSERT_EQ(repair.exitCode, 0) << repair.output;
    const auto at = [&repair](const std::string& text) { return repair.output.find(text); };
    const std::string question =
        "dialog: " + FormatText(texts.DownloadMgr_180, ::HashUtil::BytesToString(line.size));
    ASSERT_NE(at(question), std::string::npos) << repair.output;
    ASSERT_NE(at("dialog: " + texts.DownloadMgr_182), std::string::npos) << repair.output;
    EXPECT_LT(at(question), at("dialog: " + texts.DownloadMgr_182));
    EXPECT_EQ(at("demo main.lua"), std::string::npos) << repair.output;
    EXPECT_EQ(ResourceRequestsSince(before), 1u);
    EXPECT_EQ(engine::Md5OfFile(Data("AssetBundles/dependencies").string()).md5, line.md5);

    const auto after = Run();
    ASSERT_EQ(after.exitCode, 0) << after.output;
    EXPECT_NE(after.output.find(kUpdatedWelcome), std::string::npos) << after.output;
    EXPECT_EQ(after.output.find("dialog: "), std::string::npos) << after.output;
}

// `gamehost --demo` on a fresh data folder: the update's progress lines from the version query
// to the end, the size question with its answer, then the demo script on the updated bundles.
TEST(DemoUpdate, TheDemoUpdatesFromItsCdnThenRunsTheScripts) {
    const auto& texts = Translation::Locale();
    const auto result = e2e::RunProgram(GAMEHOST_EXE, {"--demo"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::vector<std::string> order = {
        "progress: " + texts.VersionMgr_115,
        "panel: PaintingPrefsPanel",
        "dialog: " + texts.VersionMgr_256.substr(0, texts.VersionMgr_256.find("{0}")),
        "answer: confirm",
        "progress: " + texts.VersionMgr_324_1,
        kUpdatedWelcome,
        "demo main.lua: ui/news news: News of the update",
        "demo main.lua: quitting through the application"};
    // Each line after the one before it.
    size_t from = 0;
    for (const auto& line : order) {
        from = result.output.find(line, from);
        ASSERT_NE(from, std::string::npos) << line << "\n" << result.output;
    }
}

}  // namespace
