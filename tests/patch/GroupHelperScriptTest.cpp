// The group helper's file list from a real script table: the files still to download, once
// each and in the table's order.
#include <gtest/gtest.h>

#include "host/patch/groups/GroupHelper.h"
#include "platform/lua/LuaRef.h"
#include "platform/lua/LuaState.h"
#include "tests/patch/GroupsFixture.h"

namespace groups_test {
namespace {

using DramSel::CarvoskRuntime::DownloadState;
using DramSel::CarvoskRuntime::GroupHelper;

class GroupHelperScriptTest : public GroupsTest {
protected:
    std::vector<std::string> FilesOf(const std::string& group, const std::string& table) {
        state.DoString("files = " + table);
        const auto files = state.GetTable("files");
        return GroupHelper::CreateArrByLuaFileList(group, *files);
    }
    engine::LuaState state;
};

TEST_F(GroupHelperScriptTest, KeepsTheFilesStillToDownloadOnceEachInOrder) {
    Settings({{"DEFAULT_RES", Group("DEFAULT_RES")}});
    Wake();
    const auto group = GroupHelper::GetGroupMgrByName("DEFAULT_RES");
    EXPECT_TRUE(FilesOf("DEFAULT_RES", R"({"a", "b"})").empty()) << "no file states yet";

    group->UpdateFileDownloadStates("a", DownloadState::CheckToUpdate);
    group->UpdateFileDownloadStates("b", DownloadState::UpdateSuccess);
    group->UpdateFileDownloadStates("c", DownloadState::UpdateFailure);
    group->UpdateFileDownloadStates("7", DownloadState::CheckToUpdate);
    EXPECT_EQ(FilesOf("DEFAULT_RES", R"({"a", "b", "a", "c"})"),
              (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(GroupHelper::VerifyFile("DEFAULT_RES", "c"));
    EXPECT_FALSE(GroupHelper::VerifyFile("DEFAULT_RES", "b"));
    EXPECT_FALSE(GroupHelper::VerifyFile("DEFAULT_RES", "unlisted"));
    // Elements become text (a number as the runtime writes it); the walk ends at the length.
    EXPECT_EQ(FilesOf("DEFAULT_RES", R"({7, "c", [5] = "a"})"),
              (std::vector<std::string>{"7", "c"}));
    EXPECT_TRUE(FilesOf("NOPE", R"({"a"})").empty()) << "a group the settings lack";
    EXPECT_EQ(lua_gettop(state.L()), 0) << "the stack is left as it was";
}

}  // namespace
}  // namespace groups_test
