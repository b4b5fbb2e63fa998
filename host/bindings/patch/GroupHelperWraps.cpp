// The group questions of the scripts: the helper over every group, the main groups' and the
// other groups'. The groups' name lists are the helpers' own lists, handed out by reference so
// that a script's change reaches them; assigning one replaces its contents.
#include <memory>
#include <string>
#include <vector>

#include "host/bindings/patch/PatchWraps.h"
#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/groups/GroupHelper.h"
#include "host/patch/groups/GroupMainHelper.h"
#include "host/patch/groups/GroupOtherHelper.h"
#include "platform/core/Collections.h"
#include "platform/lua/LuaBinding.h"
#include "platform/lua/LuaException.h"
#include "platform/lua/LuaRef.h"

namespace {

namespace cr = DramSel::CarvoskRuntime;
using Names = System::Collections::Generic::List<std::string>;

// A static list as a list object over the list itself: the object keeps nothing alive, the list
// lives as long as the process.
template <Names* List>
std::shared_ptr<Names> SharedList() {
    // The aliasing constructor pairs an empty owner with the address of the static list, so the
    // pointer tests as non-null and yields the list, yet has no deleter to run. An ordinary
    // shared_ptr over that address would try to delete a static object once the last script handle
    // went away.
    return std::shared_ptr<Names>(std::shared_ptr<void>(), List);
}
// Copies the contents and keeps the list object, so handles given out earlier by SharedList see
// the new names. A null pointer empties the list. The conditional builds a temporary before the
// assignment, so a script that assigns the list to itself keeps its names.
template <Names* List>
void SetList(std::shared_ptr<Names> names) {
    *List = names ? *names : Names{};
}

std::vector<std::string> CreateArrByLuaFileList(const std::string& name,
                                                std::shared_ptr<engine::LuaTable> files) {
    // The host function takes the table by reference, so a missing table has to be turned into a
    // script error before the dereference below.
    if (!files) {
        throw engine::NullReferenceError();
    }
    return cr::GroupHelper::CreateArrByLuaFileList(name, *files);
}

// Hands out the same list object as the GroupNameListConfig property, so a script that edits the
// result of GetGroupNameList edits the main groups' configuration.
std::shared_ptr<Names> MainNames() {
    return SharedList<&cr::GroupMainHelper::GroupNameListConfig>();
}

// Unlike MainNames, this returns a list object built for the call. The host's own list of the
// other groups is reached through the GroupNameListConfig property.
Names OtherNames() {
    return Names(cr::GroupOtherHelper::GetGroupNameList());
}

// A template argument must name one function, so the cast picks the overload without parameters;
// the overload over a list goes through IsListHavePrefs.
constexpr auto kIsAllHavePrefs = static_cast<bool (*)()>(&cr::GroupOtherHelper::IsAllHavePrefs);
bool IsListHavePrefs(const Names& names) {
    return cr::GroupOtherHelper::IsAllHavePrefs(names);
}

}  // namespace

void DramSel_CarvoskRuntime_GroupHelperWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using H = cr::GroupHelper;
    StaticLib(state, "GroupHelper")
        .Function<Fn<&H::GetGroupMgrByName>>("GetGroupMgrByName")
        .Function<Fn<&H::GetCheckerByName>>("GetCheckerByName")
        .Function<Fn<&H::GetSingleFileSize>>("GetSingleFileSize")
        .Function<Fn<&H::GetGroupSize>>("GetGroupSize")
        .Function<Fn<&H::SetGroupPrefsByName>>("SetGroupPrefsByName")
        .Function<Fn<&H::GetGroupPrefsByName>>("GetGroupPrefsByName")
        .Function<Fn<&H::CalcSizeWithFileArr>>("CalcSizeWithFileArr")
        .Function<Fn<&CreateArrByLuaFileList>>("CreateArrByLuaFileList")
        .Function<Fn<&H::VerifyFile>>("VerifyFile")
        .Function<Fn<&H::IsGroupVerLastest>>("IsGroupVerLastest")
        .Function<Fn<&H::IsGroupWaitToUpdate>>("IsGroupWaitToUpdate")
        .Function<Fn<&H::MoveGroupHashFromDefault>>("MoveGroupHashFromDefault")
        .Function<Fn<&H::IsGroupHasVer>>("IsGroupHasVer")
        .End();
}

void DramSel_CarvoskRuntime_GroupMainHelperWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using H = cr::GroupMainHelper;
    // GetGroupNameList goes through MainNames and the list property through SharedList and
    // SetList; the remaining entries bind the helper's own members directly.
    StaticLib(state, "GroupMainHelper")
        .Function<Fn<&MainNames>>("GetGroupNameList")
        .Function<Fn<&H::IsHavePrefs>>("IsHavePrefs")
        .Function<Fn<&H::IsMinPrefs>>("IsMinPrefs")
        .Function<Fn<&H::SavePrefs>>("SavePrefs")
        .Function<Fn<&H::IsVerSameWithServer>>("IsVerSameWithServer")
        .Function<Fn<&H::GetTotalSize>>("GetTotalSize")
        .Field<&H::DefaultGroupName>("DefaultGroupName")
        .Field<&H::PaintingGroupName>("PaintingGroupName")
        .Property<&SharedList<&H::GroupNameListConfig>, &SetList<&H::GroupNameListConfig>>(
            "GroupNameListConfig")
        .End();
}

void DramSel_CarvoskRuntime_GroupOtherHelperWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using H = cr::GroupOtherHelper;
    // IsAllHavePrefs has two candidates under one name: with no argument the host's parameterless
    // overload answers, with a list the question is asked of those names.
    StaticLib(state, "GroupOtherHelper")
        .Function<Fn<&OtherNames>>("GetGroupNameList")
        .Function<Fn<kIsAllHavePrefs>, Fn<&IsListHavePrefs>>("IsAllHavePrefs")
        .Field<&H::CVGroupName>("CVGroupName")
        .Field<&H::L2DGroupName>("L2DGroupName")
        .Field<&H::GalleryPicGroupName>("GalleryPicGroupName")
        .Field<&H::MangaGroupName>("MangaGroupName")
        .Field<&H::DormGroupName>("DormGroupName")
        .Field<&H::MapGroupName>("MapGroupName")
        .Property<&SharedList<&H::GroupNameListConfig>, &SetList<&H::GroupNameListConfig>>(
            "GroupNameListConfig")
        .End();
}
