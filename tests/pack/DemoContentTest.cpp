// The demo package and its CDN content folder, made together: the package ships the hash lists
// and version files of its two groups, "DEFAULT_RES" (every bundle outside "painting/") and
// "PAINTING"; the content folder serves both groups one version newer, every listed file under
// its MD5: the login bundle and the portrait changed, a news bundle added and the manifest
// "dependencies" that lists it.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "platform/crypto/Md5.h"
#include "tests/pack/PackTestSupport.h"
#include "tools/pack/ContentFolder.h"
#include "tools/pack/HashListMaker.h"

namespace pack_test {
namespace {

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A list's md5 by path.
std::map<std::string, std::string> Md5ByPath(const std::string& list) {
    std::map<std::string, std::string> lines;
    std::istringstream in(list);
    for (std::string line; std::getline(in, line);) {
        lines[line.substr(0, line.find(','))] = line.substr(line.rfind(',') + 1);
    }
    return lines;
}

TEST(DemoContentTest, ThePackageShipsItsGroupsAndTheContentFolderServesThemNewer) {
    const fs::path content = GAMEHOST_BINARY_DIR "/cdn";
    const fs::path package = GAMEHOST_BINARY_DIR "/demo-package/assets";
    if (!fs::exists(package / "AssetBundles")) {
        GTEST_SKIP() << "no demo package in this build";
    }
    const auto groups = pack::ReadContentIndex(content);
    ASSERT_EQ(groups, (std::vector<pack::ContentGroup>{{"android", "$DEFAULT_RES$1$0$6"},
                                                        {"android", "$PAINTING$4"}}));
    EXPECT_EQ(ReadAll(package / "version.txt"), "1.0.5");
    EXPECT_EQ(ReadAll(package / "version-painting.txt"), "0.0.3");

    struct Group {
        const char* list;
        pack::PathSelection selection;
        std::vector<std::string> changed;  // paths whose CDN line differs or is new
    };
    const Group rows[] = {
        {"hashes.csv", {{}, {"painting/"}}, {"dependencies", "ui/login", "ui/news"}},
        {"hashes-painting.csv", {{"painting/"}, {}}, {"painting/portrait"}}};
    for (size_t group = 0; group < groups.size(); ++group) {
        const Group& row = rows[group];
        SCOPED_TRACE(row.list);
        const std::string shipped = ReadAll(package / row.list);
        EXPECT_EQ(shipped, pack::HashListText(pack::HashFiles(
                               pack::SelectFiles(package / "AssetBundles", row.selection))));
        const std::string served =
            ReadAll(content / "android/hash" / groups[group].entry);
        const auto shippedLines = Md5ByPath(shipped);
        std::vector<std::string> changed;
        for (const auto& [path, md5] : Md5ByPath(served)) {
            const fs::path resource = content / "android/resource" / md5;
            ASSERT_TRUE(fs::exists(resource)) << path;
            EXPECT_EQ(engine::Md5OfFile(resource.string()).md5, md5) << path;
            const auto found = shippedLines.find(path);
            if (found == shippedLines.end() || found->second != md5) {
                changed.push_back(path);
            }
        }
        EXPECT_EQ(changed, row.changed);
    }
}

}  // namespace
}  // namespace pack_test
