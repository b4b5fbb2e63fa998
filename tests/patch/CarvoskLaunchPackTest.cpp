// End to end: two main groups' content made by gamehost-pack, checked by the group check, and
// brought up to date by the launch update through the concurrent downloader, first from a CDN
// address with no listener, then from a loopback CDN host.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>

#include "host/patch/downloads/MultiFileDownloader.h"
#include "host/patch/updater/CarvoskUpdater.h"
#include "tests/patch/GroupCheckFixture.h"

namespace groups_test {
namespace {

namespace fs = std::filesystem;
using DramSel::CarvoskRuntime::CarvoskUpdater;
using DramSel::CarvoskRuntime::HashFields;
using Velmorant::DownloadTool::AllFilesCallback;
using Velmorant::DownloadTool::MultiFileDownloader;

// Wraps text in single quotes for the shell, where nothing inside is expanded. A single quote in
// the text closes the quoting, is added escaped and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// A command's exit code, with its output in `output`.
int RunCommand(const std::string& command, std::string* output) {
    output->clear();
    // popen hands over standard output only, so the error output is joined to it for the failure
    // messages.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    char buffer[4096];
    // Reads until the command closes its output, and only then asks for the exit code, so a
    // command with much output does not stall on a full pipe.
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        output->append(buffer, got);
    }
    const int status = ::pclose(pipe);
    // A command ended by a signal has no exit code and gives -1, the same as one that could not be
    // started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Counts matches anywhere in the text. The search goes on one character after each match, so
// overlapping matches count too: "aa" is found twice in "aaa".
size_t Occurrences(const std::string& text, const std::string& line) {
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
        ++count;
    }
    return count;
}

TEST_F(GroupCheckTest, TheLaunchUpdateBringsTwoPackedMainGroupsUpToDate) {
    // The updater is a single shared instance, so whatever an earlier test left in it is dropped
    // first.
    CarvoskUpdater::ResetInstance();
    const std::map<std::string, std::string> build = {
        {"char/hero", "hero v2"},
        {"ui/login", "login v2"},
        {"ui/icon", "icon"},
        {"painting/one", "painting one v2"},
        {"painting/two", "painting two v2"},
    };
    for (const auto& [path, bytes] : build) {
        temp.Write("bundles/" + path, bytes);
    }
    const std::string bundles = temp.path() + "/bundles";
    const std::string content = temp.path() + "/cdn";
    const std::string pack = std::string(GAMEHOST_PACK) + " cdn --platform android ";
    std::string output;
    // The entry name has to stand in single quotes, or the shell would expand its $ parts. The two
    // commands split one bundle folder by prefix, three files here and two in the next, and write
    // into the same content folder.
    ASSERT_EQ(RunCommand(pack + "--entry '$DEFAULT_RES$1$0$5' --exclude-prefix painting/ " +
                             Quote(bundles) + " -o " + Quote(content),
                         &output),
              0)
        << output;
    ASSERT_EQ(RunCommand(pack + "--entry '$PAINTING$7' --prefix painting/ " + Quote(bundles) +
                             " -o " + Quote(content),
                         &output),
              0)
        << output;

    Settings({{"DEFAULT_RES", Group("DEFAULT_RES", R"("packageHashFileName": "hash.txt",
                     "versionFileName": "version.txt", "hashNamePrefix": "$DEFAULT_RES")")},
              {"PAINTING", Group("PAINTING", R"("isMajorRes": true, "prefix": "painting/",
                     "packageHashFileName": "hash-painting.txt",
                     "versionFileName": "version-painting.txt", "hashNamePrefix": "$PAINTING")")}});
    Packaged("version.txt", "1.0.3");
    // Against the build, ui/icon is unchanged, ui/login has new bytes and char/hero is missing,
    // which makes the two files to update further down.
    Packaged("hash.txt",
             HashLine("ui/icon", "icon") + "\n" + HashLine("ui/login", "login v1") + "\n");
    Packaged("version-painting.txt", "5");
    // Every file of the second group replaces a shipped one.
    Packaged("hash-painting.txt", HashLine("painting/one", "painting one v1") + "\n" +
                                      HashLine("painting/two", "painting two v1") + "\n");

    // An address with no listener first, then the loopback host.
    std::string deadAddress;
    {
        // Starting the host gives it a real address, and leaving the block destroys it, so the
        // address is well formed but nobody answers there.
        loopback::CdnOptions options;
        loopback::Cdn dead(options);
        dead.Start();
        deadAddress = dead.baseUrl(0);
    }
    loopback::CdnOptions options;
    options.hosts = {loopback::CdnHost{"127.0.0.2", 0, "/cdn/"}};
    options.content = content;
    cdn = std::make_unique<loopback::Cdn>(options);
    cdn->Start();

    Carvosk* carvosk = Wake();
    ASSERT_NE(carvosk, nullptr);
    auto object = engine::SceneObject::Create("GameMain");
    // The launch update is not handed this component; the test keeps the pointer to wait until its
    // downloads are over.
    auto* downloader = object->AddComponent<MultiFileDownloader>();
    // The order matters: the launch update meets the dead address first, which makes its first run
    // fail and its second succeed.
    carvosk->SetCdnUrlList({deadAddress, cdn->baseUrl(0)});
    auto defaults = carvosk->GetGroupMgr("DEFAULT_RES");
    auto painting = carvosk->GetGroupMgr("PAINTING");
    ASSERT_TRUE(defaults && painting);
    defaults->hashListStallLimit = std::chrono::seconds(5);
    // Gives both groups their target versions, starts both checks and waits for them together. It
    // is used again after the update, to show that nothing is left to do.
    const auto check = [&] {
        defaults->SetV(System::Version(1, 0, 5), "$DEFAULT_RES$1$0$5");
        painting->SetV(System::Version(0, 0, 7), "$PAINTING$7");
        defaults->CheckD();
        painting->CheckD();
        return RunChecks({defaults.get(), painting.get()});
    };
    ASSERT_TRUE(check());
    ASSERT_EQ(defaults->state, DownloadState::CheckToUpdate);
    ASSERT_EQ(painting->state, DownloadState::CheckToUpdate);
    ASSERT_TRUE(painting->toUpdate && painting->toDelAndUpdate);
    // Both painting files replace shipped ones, so the list of files to delete and update equals
    // the list of files to update.
    EXPECT_EQ(*painting->toDelAndUpdate, *painting->toUpdate);
    // Copies, because the update empties the groups' own lists and the files are still needed for
    // the checks afterwards.
    const std::vector<HashFields> defaultFiles = *defaults->toUpdate;
    const std::vector<HashFields> paintingFiles = *painting->toUpdate;
    EXPECT_EQ(defaultFiles.size(), 2u);  // char/hero and ui/login
    EXPECT_EQ(paintingFiles.size(), 2u);
    const std::shared_ptr<Carvosk::GroupList> major = carvosk->GetMajorGroups();
    ASSERT_EQ(major->size(), 2u);

    std::vector<std::pair<bool, std::string>> alls;
    // Starts one launch update over the major groups and steps frames until the downloader is
    // idle, for at most 30 seconds. Old results are cleared first, so alls holds the outcome of
    // this run only.
    const auto launch = [&] {
        alls.clear();
        CarvoskUpdater::Inst().StartLaunchUpdate(
            *major, {},
            AllFilesCallback::FromFunctor(
                [&alls](bool success, const callbacks::NullableText& message) {
                    alls.emplace_back(success, message.str());
                },
                &alls),
            {});
        return engine::testing::PollUntil([&] { return !downloader->IsBusy(); },
                                          [] { engine::FrameLoop::Step(0.1f); },
                                          std::chrono::seconds(30));
    };
    ASSERT_TRUE(launch());
    // One callback reports for both groups together: 2 + 2 files, all failed.
    ASSERT_EQ(alls.size(), 1u);
    EXPECT_FALSE(alls[0].first);
    EXPECT_EQ(alls[0].second, "LaunchUpdate list 4 files download finished. 4 files failed.");
    EXPECT_TRUE(Logs("update file end,result:False"));
    EXPECT_EQ(StartingWith("update ").size(), 5u);  // four failed files and the end
    // The log also holds the check's requests, so only the growth from here is compared: four
    // requests, one for each file.
    const size_t requestsBefore = cdn->log().size();

    ASSERT_TRUE(launch());
    EXPECT_EQ(alls, (std::vector<std::pair<bool, std::string>>{{true, ""}}));
    EXPECT_TRUE(Logs("update file end,result:True"));
    EXPECT_EQ(cdn->log().size() - requestsBefore, 4u);
    for (const auto& [group, files] :
         {std::pair{defaults, defaultFiles}, std::pair{painting, paintingFiles}}) {
        SCOPED_TRACE(group->groupName());
        const std::string cached = Read(*group->cachedHashPath);
        for (const HashFields& file : files) {
            const std::string saved = DataPath("AssetBundles/" + file[0]);
            EXPECT_EQ(RunCommand("md5sum " + Quote(saved), &output), 0);
            EXPECT_EQ(output.substr(0, 32), file[2]);
            // The cached list must hold the new line exactly once, neither missing nor written
            // twice. The three fields are joined as in the list, the path first and the MD5 last.
            EXPECT_EQ(Occurrences(cached, file[0] + "," + file[1] + "," + file[2] + "\n"), 1u);
            EXPECT_EQ(group->FileDownloadState(file[0]), DownloadState::UpdateSuccess);
        }
        EXPECT_TRUE(group->toUpdate->empty());
    }
    // The cached version files now hold the versions given to SetV, in dotted form.
    EXPECT_EQ(Read(DataPath("version.txt")), "1.0.5");
    EXPECT_EQ(Read(DataPath("version-painting.txt")), "0.0.7");

    // Clearing the groups makes the second check work from the cached lists and version files on
    // disk instead of the state left by the update.
    defaults->Clear();
    painting->Clear();
    ASSERT_TRUE(check());
    for (const auto& group : {defaults, painting}) {
        SCOPED_TRACE(group->groupName());
        // A group without changes may have no list at all or an empty one; both mean it is up to
        // date.
        EXPECT_TRUE(!group->toUpdate || group->toUpdate->empty());
    }
}

}  // namespace
}  // namespace groups_test
