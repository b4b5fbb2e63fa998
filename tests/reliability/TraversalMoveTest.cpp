// The traversal corpus in the default group's cached list when the update system wakes and moves
// a group's lines out of it: each corpus path under the group's prefix ("painting/" + path), with
// a real size and MD5. The sentinels and everything outside the bundle folder stay as they were,
// and no line whose path the rule refuses is moved into the group's cached list.
#include <gtest/gtest.h>

#include "platform/assets/RelativePath.h"
#include "platform/crypto/Md5.h"
#include "tests/patch/GroupsFixture.h"
#include "tests/reliability/TraversalCorpus.h"

namespace {

using namespace groups_test;

class TraversalMoveTest : public GroupsTest {};

TEST_F(TraversalMoveTest, TheMoveAtWakeCarriesNoRefusedLineIntoAGroupsList) {
    temp.Write("data/files/x", "beside the bundle folder");
    temp.Write("data/x", "at the data folder's root");
    temp.Write("x", "beside the data folder");
    temp.Write("data/files/AssetBundles/painting/kept", "a bundle in an existing folder");
    Settings({{"DEFAULT_RES", Group("DEFAULT_RES", R"("packageHashFileName": "hashes.csv")")},
              {"PAINTING", Group("PAINTING", R"("prefix": "painting/",
                                                  "packageHashFileName": "painting.csv")")}});
    const reliability::TreeSnapshot snapshot(
        temp.path(), {"data/files/hashes.csv", "data/files/painting.csv", "data/shared_prefs"});
    const auto before = snapshot.Take();
    const std::string good = "painting/good,4," + engine::Md5Hex("good");
    for (const reliability::CorpusPath& entry : reliability::LoadCorpus(temp.path())) {
        SCOPED_TRACE(entry.name);
        engine::Runtime::Reset();
        Fresh();
        std::filesystem::remove(DataPath("painting.csv"));
        const std::string path = "painting/" + entry.path;
        const std::string line = path + ",5," + engine::Md5Hex("bytes");
        DataFile("hashes.csv", "ui/x,1," + engine::Md5Hex("x") + "\n" + line + "\n" + good + "\n");
        ASSERT_NE(Wake(), nullptr);
        EXPECT_EQ(reliability::Differences(before, snapshot.Take()), "");
        const std::string moved = Read(DataPath("painting.csv"));
        EXPECT_NE(moved.find(good), std::string::npos) << moved;
        if (!engine::IsConfinedRelativePath(path)) {
            EXPECT_EQ(moved.find(line), std::string::npos) << moved;
        }
    }
}

}  // namespace
