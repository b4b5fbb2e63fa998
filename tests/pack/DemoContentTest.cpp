// The demo's CDN content folder, made with the demo package: its index names the default
// group, whose hash list lists every bundle of the package, each served under its MD5.
#include <gtest/gtest.h>

#include "platform/crypto/Md5.h"
#include "tests/pack/PackTestSupport.h"
#include "tools/pack/ContentFolder.h"
#include "tools/pack/HashListMaker.h"

namespace pack_test {
namespace {

TEST(DemoContentTest, TheContentFolderServesThePackagesBundles) {
    const fs::path content = GAMEHOST_BINARY_DIR "/cdn";
    const fs::path bundles = GAMEHOST_BINARY_DIR "/demo-package/assets/AssetBundles";
    if (!fs::exists(bundles)) {
        GTEST_SKIP() << "no demo package in this build";
    }
    const auto groups = pack::ReadContentIndex(content);
    ASSERT_EQ(groups, (std::vector<pack::ContentGroup>{{"android", "$DEFAULT_RES$1$0$5"}}));

    const auto lines = pack::HashFiles(pack::SelectFiles(bundles, {}));
    std::vector<std::string> paths;
    for (const auto& line : lines) {
        paths.push_back(line.path);
        const fs::path resource = content / "android/resource" / line.md5;
        ASSERT_TRUE(fs::exists(resource)) << line.path;
        EXPECT_EQ(engine::Md5OfFile(resource.string()).md5, line.md5) << line.path;
    }
    EXPECT_EQ(paths, (std::vector<std::string>{"dependencies", "scripts64", "ui/login",
                                               "updatebg/bginfolist", "updatebg/dawn",
                                               "updatebg/harbor"}));
    std::ifstream in(content / "android/hash/$DEFAULT_RES$1$0$5", std::ios::binary);
    const std::string list{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(list, pack::HashListText(lines));
}

}  // namespace
}  // namespace pack_test
