// End to end: a group's content made by gamehost-pack and served by a loopback CDN host, checked
// and brought up to date by the update system's group with the whole-group pass.
#include <filesystem>
#include <sstream>

#include "tests/patch/GroupDownloadFixture.h"
#include "tests/patch/PackTool.h"

namespace groups_test {
namespace {

// The MD5 that md5sum gives for the file.
std::string Md5Sum(const std::string& path) {
    std::string output;
    if (RunCommand("md5sum " + Quote(path), &output) != 0) {
        return "md5sum failed: " + output;
    }
    return output.substr(0, output.find(' '));
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST_F(GroupDownloadTest, APackedGroupIsCheckedAndUpdatedByThePass) {
    const std::map<std::string, std::string> build = {
        {"char/hero", Bytes(120000, 'h')},
        {"ui/login", "login v2"},
        {"ui/icon", "icon"},
        {"scene/deep/forest", Bytes(50001, 'f')},
        {"ui/small", Bytes(50000, 's')},
    };
    for (const auto& [path, bytes] : build) {
        temp.Write("bundles/" + path, bytes);
    }
    const std::string content = temp.path() + "/content";
    std::string output;
    ASSERT_EQ(RunPack("cdn --platform android --entry '$DEFAULT_RES$1$0$5' " +
                          Quote(temp.path() + "/bundles") + " -o " + Quote(content),
                      &output),
              0)
        << output;

    Settings({{"DEFAULT_RES", Group("DEFAULT_RES", R"("packageHashFileName": "hash.txt",
                     "versionFileName": "version.txt", "hashNamePrefix": "$DEFAULT_RES")")}});
    // The package ships the icon as the CDN has it and an older login.
    Packaged("version.txt", "1.0.3");
    Packaged("hash.txt",
             HashLine("ui/icon", "icon") + "\n" + HashLine("ui/login", "login v1") + "\n");
    StartPackedCdn(content);

    Carvosk* updater = Wake();
    ASSERT_NE(updater, nullptr);
    updater->SetCdnUrlList({cdn->baseUrl(0)});
    auto group = updater->GetGroupMgr("DEFAULT_RES");
    ASSERT_TRUE(group);
    group->SetV(System::Version(1, 0, 5), "$DEFAULT_RES$1$0$5");
    group->CheckD();
    ASSERT_TRUE(RunCheck(group.get()));
    ASSERT_EQ(group->state, DownloadState::CheckToUpdate);
    const std::vector<HashFields> fetched = *group->toUpdate;
    ASSERT_EQ(fetched.size(), 4u);

    group->UpdateD();
    ASSERT_TRUE(RunPass(group.get()));
    EXPECT_EQ(group->state, DownloadState::UpdateSuccess);
    for (const HashFields& entry : fetched) {
        SCOPED_TRACE(entry[0]);
        EXPECT_EQ(Md5Sum(Bundle(entry[0])), entry[2]);
        EXPECT_EQ(group->CheckF(entry[0]), DownloadState::UpdateSuccess);
    }
    EXPECT_FALSE(Exists(Bundle("ui/icon")));
    EXPECT_TRUE(TempFiles().empty());
    // One appended line per file, as the server lists it.
    const std::vector<std::string> served =
        Lines(Read(content + "/android/hash/$DEFAULT_RES$1$0$5"));
    const std::vector<std::string> cached = Lines(Read(*group->cachedHashPath));
    ASSERT_EQ(cached.size(), fetched.size());
    for (size_t i = 0; i < fetched.size(); ++i) {
        const HashFields& entry = fetched[fetched.size() - 1 - i];  // the pass goes from the end
        EXPECT_EQ(cached[i], entry[0] + "," + entry[1] + "," + entry[2]);
        EXPECT_NE(std::find(served.begin(), served.end(), cached[i]), served.end());
    }
    EXPECT_EQ(Read(DataPath("version.txt")), "1.0.5");

    // Checked again from the start, the group finds nothing to download.
    group->Clear();
    EXPECT_EQ(group->state, DownloadState::None);
    EXPECT_FALSE(group->toUpdate.has_value());
    const size_t before = cdn->log().size();
    group->CheckD();
    ASSERT_TRUE(RunCheck(group.get()));
    EXPECT_EQ(group->state, DownloadState::CheckToUpdate);
    EXPECT_TRUE(group->toUpdate->empty());
    EXPECT_EQ(cdn->log().size(), before + 1);
    group->UpdateD();
    EXPECT_EQ(group->state, DownloadState::UpdateSuccess);
}

}  // namespace
}  // namespace groups_test
