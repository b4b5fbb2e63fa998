// End to end: bundles packed by gamehost-pack cdn, the group's server hash list (rewritten here
// with CR-LF line ends) served by the loopback CDN and fetched over HTTP, split by the server
// rule and compared with a shipped list and a cached list in a data folder; then every file to
// update is fetched by its MD5 and hashed.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "host/patch/hash/GroupHashList.h"
#include "host/patch/hash/HashUtil.h"
#include "platform/assets/RelativePath.h"
#include "platform/assets/TextFile.h"
#include "platform/crypto/Md5.h"
#include "platform/net/CurlHttpBackend.h"
#include "platform/net/Http.h"
#include "platform/net/UrlResolution.h"
#include "tests/pack/PackTestSupport.h"
#include "tools/loopback/Cdn.h"

namespace {

namespace fs = std::filesystem;
using DramSel::CarvoskRuntime::GroupHashList;
using DramSel::CarvoskRuntime::HashEntries;
using DramSel::CarvoskRuntime::HashUtil;

constexpr const char* kEntry = "$DEFAULT_RES$1$0$5";
constexpr auto kTimeout = std::chrono::seconds(10);

std::string Line(const std::string& path, const std::string& bytes) {
    return path + "," + std::to_string(bytes.size()) + "," + engine::Md5Hex(bytes);
}

std::vector<std::string> Paths(const HashEntries& entries) {
    std::vector<std::string> paths;
    for (const auto& entry : entries) {
        paths.push_back(entry->path);
    }
    return paths;
}

class HashListCdnTest : public pack_test::PackTest {
protected:
    void SetUp() override {
        engine::Http::SetBackend(
            std::make_shared<engine::CurlHttpBackend>(engine::CurlHttpBackend::Drive::Worker));
    }
    void TearDown() override { engine::Http::SetBackend(nullptr); }

    engine::HttpResult Get(const std::string& url, const fs::path& file = {}) {
        engine::HttpRequestOptions options = engine::HttpRequestOptions::Get(url);
        options.timeout = kTimeout;
        options.downloadFile = file;
        return engine::Http::Fetch(options);
    }
};

TEST_F(HashListCdnTest, TheServedListComparesAndItsFilesHashToTheirNames) {
    const fs::path bundles = dir / "bundles";
    const std::map<std::string, std::string> build = {
        {"char/hero", "hero v2"},
        {"char/ship", "ship"},
        {"dependencies", "manifest v2"},
        {"new/map", std::string(50000, 'm')},
        {"ui/icon", "icon"},
        {"ui/login", "login bundle v2"},
    };
    for (const auto& [path, bytes] : build) {
        Write(bundles / path, bytes);
    }
    const fs::path content = dir / "cdn";
    std::string output;
    ASSERT_EQ(Pack("cdn --platform android --entry " + Quote(std::string(kEntry)) + " " +
                       Quote(bundles) + " -o " + Quote(content),
                   &output),
              0)
        << output;
    const fs::path servedList = content / "android" / "hash" / kEntry;
    std::string crlf;
    for (const char c : Read(servedList)) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    Write(servedList, crlf);

    loopback::CdnOptions options;
    options.content = content;
    loopback::Cdn cdn(options);
    cdn.Start();
    const std::string base = engine::ResolveUrlReference(cdn.baseUrl(0), "android").value();

    const engine::HttpResult list = Get(base + "/hash/" + kEntry);
    ASSERT_TRUE(list.succeeded()) << list.error;
    ASSERT_NE(list.BodyText().find("\r\n"), std::string::npos);
    const std::vector<std::string> server =
        GroupHashList::ReadServerLines(engine::DecodeUtf8(list.body));
    ASSERT_EQ(server.size(), build.size());

    // The package shipped the manifest and the icon as served, and an older login bundle; the
    // cache holds an older hero, the current ship and a bundle the server no longer lists.
    const std::vector<std::string> shipped = {Line("dependencies", "manifest v2"),
                                              Line("ui/icon", "icon"),
                                              Line("ui/login", "login bundle v1")};
    const fs::path data = dir / "data" / "files";
    const std::string cachePath = (data / "AssetBundles").string();
    Write(data / "AssetBundles/char/hero", "hero v1");
    Write(data / "AssetBundles/char/ship", "ship");
    Write(data / "AssetBundles/old/removed", "old");
    const std::string cachedList = (data / "hash.txt").string();
    Write(cachedList, Line("char/hero", "hero v1") + "\n" + Line("char/ship", "ship") + "\n" +
                          Line("old/removed", "old") + "\n");

    HashEntries toDelete, toUpdate, toDelAndUpdate;
    HashUtil::CompareNew2(shipped, GroupHashList::ReadFile(cachedList), server, cachePath, toDelete,
                          toUpdate, toDelAndUpdate);
    using Names = std::vector<std::string>;
    EXPECT_EQ(Paths(toDelete), (Names{"char/hero", "old/removed"}));
    EXPECT_EQ(Paths(toUpdate), (Names{"char/hero", "new/map", "ui/login"}));
    EXPECT_EQ(Paths(toDelAndUpdate), (Names{"char/hero", "ui/login"}));

    for (const auto& entry : toUpdate) {
        const std::string target = engine::JoinConfined(cachePath, entry->path);
        const engine::HttpResult file = Get(base + "/resource/" + entry->md5, target);
        ASSERT_TRUE(file.succeeded()) << entry->path << ": " << file.error;
        EXPECT_EQ(HashUtil::HashFile(target), entry->md5) << entry->path;
        EXPECT_EQ(engine::ReadFileText(target), build.at(entry->path));
    }
    size_t served = 0;
    for (const auto& file : fs::directory_iterator(content / "android" / "resource")) {
        EXPECT_EQ(HashUtil::HashFile(file.path().string()), file.path().filename().string());
        ++served;
    }
    EXPECT_EQ(served, build.size());
    cdn.Stop();
}

}  // namespace
