// The group helper's file list called from a script through its binding: the files of the
// script's table still to download, once each.
#include <gtest/gtest.h>

#include <string>

#include "host/callbacks/DelegateFactory.h"
#include "host/patch/groups/GroupHelper.h"
#include "host/registry/LuaBinder.h"
#include "platform/lua/LuaState.h"
#include "tests/patch/GroupsFixture.h"

namespace groups_test {
namespace {

using DramSel::CarvoskRuntime::DownloadState;
using DramSel::CarvoskRuntime::GroupHelper;

// Joins the group setup of GroupsTest with a bound script state, so host and script work on the
// same groups.
class GroupHelperBinding : public GroupsTest {
protected:
    // The delegate creators are initialised before the binding pass, the same order as in
    // RegistryFixture.
    GroupHelperBinding() {
        DelegateFactory::Init();
        LuaBinder::Bind(&state);
    }
    std::string Eval(const std::string& expression) {
        state.DoString("__eval = tostring(" + expression + ")");
        lua_getglobal(state.L(), "__eval");
        std::string text = lua_tostring(state.L(), -1);
        lua_pop(state.L(), 1);
        return text;
    }

    // A member of the derived class, so it is destroyed before anything GroupsTest holds.
    engine::LuaState state;
};

TEST_F(GroupHelperBinding, CreateArrByLuaFileListKeepsWhatIsStillToDownload) {
    Settings({{"DEFAULT_RES", Group("DEFAULT_RES")}});
    // The group is looked up only after its settings exist and Wake has run.
    Wake();
    const auto group = GroupHelper::GetGroupMgrByName("DEFAULT_RES");
    ASSERT_NE(group, nullptr);
    group->UpdateFileDownloadStates("a", DownloadState::CheckToUpdate);
    group->UpdateFileDownloadStates("b", DownloadState::UpdateSuccess);
    state.DoString(
        "files = DramSel.CarvoskRuntime.GroupHelper.CreateArrByLuaFileList('DEFAULT_RES', "
        "{ 'a', 'b', 'a' })");
    // One file remains: b has already been updated and the second a is a duplicate, so the length
    // 1 is followed by a.
    EXPECT_EQ(Eval("files.Length .. files[0]"), "1a");
}

}  // namespace
}  // namespace groups_test
