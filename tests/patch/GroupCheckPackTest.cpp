// End to end: two groups' content made by gamehost-pack, served by a loopback CDN host with a
// mount path, checked by the update system's groups with the CDN list given to the instance.
#include <filesystem>
#include <set>

#include "host/patch/hash/HashUtil.h"
#include "tests/patch/GroupCheckFixture.h"
#include "tests/patch/PackTool.h"

namespace groups_test {
namespace {

namespace fs = std::filesystem;
using DramSel::CarvoskRuntime::GroupHashList;
using DramSel::CarvoskRuntime::HashEntries;
using DramSel::CarvoskRuntime::HashFields;
using DramSel::CarvoskRuntime::HashLines;

// Packs one bundle folder twice into one content tree, the first run leaving out painting/ and the
// second taking only painting/, so that each group has its own served list. The expected outcome
// is computed with CompareNew2 before either group starts, because a check deletes bundle files
// and rewrites the cached list that the compare reads. Both groups then check side by side in the
// same frames, and their states, lists and files are held against those expectations. The Paths
// overloads reduce the two entry forms, shared list lines and raw field lists, to plain path lists
// that can be compared in order.
std::vector<std::string> Paths(const HashEntries& entries) {
    std::vector<std::string> paths;
    for (const auto& entry : entries) {
        paths.push_back(entry->path);
    }
    return paths;
}
// The path is the first field; at() throws on an entry without fields instead of reading past its
// end.
std::vector<std::string> Paths(const std::vector<HashFields>& entries) {
    std::vector<std::string> paths;
    for (const auto& entry : entries) {
        paths.push_back(entry.at(0));
    }
    return paths;
}

// An empty `rewritten` stands for "no cached list file may exist afterwards", not for an empty
// file.
struct Expected {
    std::vector<std::string> toUpdate, toDelAndUpdate;
    std::string rewritten;
};

TEST_F(GroupCheckTest, PackedGroupsServedByTheCdnEndInTheirCompareLists) {
    const std::string bundles = temp.path() + "/bundles";
    const std::map<std::string, std::string> build = {
        {"char/hero", "hero v2"},         {"ui/login", "login v2"},         {"ui/icon", "icon"},
        {"painting/one", "painting one"}, {"painting/two", "painting two"},
    };
    for (const auto& [path, bytes] : build) {
        temp.Write("bundles/" + path, bytes);
    }
    const std::string content = temp.path() + "/cdn";
    std::string output;
    // The entry name carries the version that SetV gets further down: $1$0$5 goes with Version(1,
    // 0, 5).
    ASSERT_EQ(RunPack("cdn --platform android --entry '$DEFAULT_RES$1$0$5' "
                      "--exclude-prefix painting/ " +
                          Quote(bundles) + " -o " + Quote(content),
                      &output),
              0)
        << output;
    // Writes into the same content folder with the complementary filter; the list of the first run
    // has to survive this, as both are read back below.
    ASSERT_EQ(RunPack("cdn --platform android --entry '$PAINTING$7' --prefix painting/ " +
                          Quote(bundles) + " -o " + Quote(content),
                      &output),
              0)
        << output;

    Settings({{"DEFAULT_RES", Group("DEFAULT_RES", R"("packageHashFileName": "hash.txt",
                     "versionFileName": "version.txt", "hashNamePrefix": "$DEFAULT_RES")")},
              {"PAINTING", Group("PAINTING", R"("isMajorRes": false, "prefix": "painting/",
                     "packageHashFileName": "hash-painting.txt",
                     "versionFileName": "version-painting.txt", "hashNamePrefix": "$PAINTING")")}});
    // Against the packed build, ui/icon is unchanged while ui/login is still v1, so the shipped
    // list alone cannot satisfy the server's.
    const std::string shippedDefault =
        HashLine("ui/icon", "icon") + "\n" + HashLine("ui/login", "login v1") + "\n";
    Packaged("version.txt", "1.0.3");
    Packaged("hash.txt", shippedDefault);
    Packaged("version-painting.txt", "5");
    Packaged("hash-painting.txt", HashLine("painting/one", "painting one") + "\n");
    // The cached state is stale in two ways: char/hero is v1 where the build has v2, and old/gone
    // is not in the build at all, which makes it a file to delete.
    temp.Write("data/files/AssetBundles/char/hero", "hero v1");
    temp.Write("data/files/AssetBundles/old/gone", "gone");
    const std::string cachedDefault =
        HashLine("char/hero", "hero v1") + "\n" + HashLine("old/gone", "gone") + "\n";
    temp.Write("data/files/hash.txt", cachedDefault);

    // What the compare gives for these lists, before the check changes the data folder.
    const auto expect = [&](const std::string& shipped, const std::string& cached,
                            const std::string& entry) {
        const HashLines server =
            GroupHashList::ReadServerLines(Read(content + "/android/hash/" + entry));
        HashEntries deleted, updated, replaced;
        auto map = DramSel::CarvoskRuntime::HashUtil::CompareNew2(
            GroupHashList::ReadFileLines(shipped), GroupHashList::ReadFileLines(cached), server,
            data + "/AssetBundles", deleted, updated, replaced);
        // Deleted entries leave the map before the text is built, since the rewritten list must
        // hold only the lines that stay.
        for (const auto& entry : deleted) {
            map.Remove(entry->path);
        }
        std::string text;
        for (const auto& kept : map.Entries()) {
            text += GroupHashList::LineText(*kept);
        }
        return Expected{Paths(updated), Paths(replaced), text};
    };
    const Expected defaults = expect(shippedDefault, cachedDefault, "$DEFAULT_RES$1$0$5");
    const Expected painting =
        expect(HashLine("painting/one", "painting one") + "\n", "", "$PAINTING$7");
    // Guards against an empty comparison: with nothing to update, the list checks below would
    // prove little.
    ASSERT_FALSE(defaults.toUpdate.empty());
    ASSERT_FALSE(painting.toUpdate.empty());

    StartPackedCdn(content);

    Carvosk* updater = Wake();
    ASSERT_NE(updater, nullptr);
    updater->SetCdnUrlList({cdn->baseUrl(0)});
    auto group = updater->GetGroupMgr("DEFAULT_RES");
    auto paintingGroup = updater->GetGroupMgr("PAINTING");
    ASSERT_TRUE(group && paintingGroup);
    group->SetV(System::Version(1, 0, 5), "$DEFAULT_RES$1$0$5");
    paintingGroup->SetV(System::Version(0, 0, 7), "$PAINTING$7");
    group->CheckD();
    paintingGroup->CheckD();
    ASSERT_TRUE(RunChecks({group.get(), paintingGroup.get()}));

    // A multiset ignores which group's request arrives first but still shows a list that was
    // fetched twice.
    std::multiset<std::string> targets;
    for (const auto& request : cdn->log()) {
        targets.insert(request.target);
    }
    EXPECT_EQ(targets, (std::multiset<std::string>{"/cdn/android/hash/$DEFAULT_RES$1$0$5",
                                                   "/cdn/android/hash/$PAINTING$7"}));
    for (const auto& [checked, expected] :
         {std::pair{group, defaults}, std::pair{paintingGroup, painting}}) {
        SCOPED_TRACE(checked->groupName());
        EXPECT_EQ(checked->state, DownloadState::CheckToUpdate);
        EXPECT_EQ(Paths(*checked->toUpdate), expected.toUpdate);
        EXPECT_EQ(Paths(*checked->toDelAndUpdate), expected.toDelAndUpdate);
        // When no line is kept, the cached list is deleted rather than written empty.
        if (expected.rewritten.empty()) {
            EXPECT_FALSE(Exists(*checked->cachedHashPath));
        } else {
            EXPECT_EQ(Read(*checked->cachedHashPath), expected.rewritten);
        }
    }
    EXPECT_FALSE(Exists(DataPath("AssetBundles/old/gone")));

    // A group in CheckToUpdate does not start again, so the states hold and the log stays at the
    // two requests from before, even after another frame.
    group->CheckD();
    paintingGroup->CheckD();
    EXPECT_EQ(group->state, DownloadState::CheckToUpdate);
    EXPECT_EQ(paintingGroup->state, DownloadState::CheckToUpdate);
    engine::FrameLoop::Step(0.2f);
    EXPECT_EQ(cdn->log().size(), 2u);
}

}  // namespace
}  // namespace groups_test
