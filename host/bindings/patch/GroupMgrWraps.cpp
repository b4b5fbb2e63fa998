// The update system's instance, the per-group update components and the launch updater as the
// scripts see them. Defaults the scripts may leave out are passed here: true for OnError's line
// switch, none for every optional callback. The groups' lists and hash list map are the host's
// own collections (a script's change is the group's); list results computed for the call are
// copies.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/bindings/common/ScriptTaskArg.h"
#include "host/bindings/patch/HashListMapKind.h"
#include "host/bindings/patch/PatchWraps.h"
#include "host/patch/groups/Carvosk.h"
#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/groups/DownloadMgrBase.h"
#include "host/patch/updater/CarvoskUpdateInfo.h"
#include "host/patch/updater/CarvoskUpdater.h"
#include "platform/core/Collections.h"
#include "platform/core/Component.h"
#include "platform/core/Errors.h"
#include "platform/core/Version.h"
#include "platform/lua/LuaBinding.h"
#include "platform/net/WebRequest.h"

namespace {

namespace cr = DramSel::CarvoskRuntime;
using cr::Carvosk;
using cr::CarvoskUpdateInfo;
using cr::CarvoskUpdater;
using cr::DownloadMgr;
using cr::DownloadMgrBase;
namespace gen = System::Collections::Generic;
using Texts = std::vector<std::string>;
using TextList = gen::List<std::string>;
using Mgrs = gen::List<std::shared_ptr<DownloadMgr>>;
using List = std::shared_ptr<Velmorant::DownloadTool::DownloadListInfo>;
using Single = CarvoskUpdater::SingleFileCallback;
using All = CarvoskUpdater::AllFilesCallback;
using Progress = CarvoskUpdater::ProgressCallback;

// ---- DownloadMgrBase

bool OnErrorSwitching(DownloadMgrBase& self, const std::string& key) {
    // Supplies the line switch for scripts that pass just the key; OnError below forwards an
    // explicit choice, so false is reachable through the two-argument form alone.
    return self.OnError(key, true);
}
bool OnError(DownloadMgrBase& self, const std::string& key, bool switchLine) {
    return self.OnError(key, switchLine);
}

// The member pointer is a template argument, so one getter and one setter serve the four optional
// text fields, from localVersionFile to cachedHashPath. The result stays optional, which keeps an
// unset text distinct from an empty one.
template <std::optional<std::string> DownloadMgrBase::*Field>
std::optional<std::string> GetText(const DownloadMgrBase& self) {
    return self.*Field;
}
// Replaces the whole optional: a text sets the field, and an absent value clears it instead of
// storing an empty string.
template <std::optional<std::string> DownloadMgrBase::*Field>
void SetText(DownloadMgrBase& self, std::optional<std::string> text) {
    self.*Field = std::move(text);
}

// No version reads as nil, and a script's nil clears it.
template <std::optional<System::Version> DownloadMgrBase::*Field>
std::shared_ptr<System::Version> GetVersion(const DownloadMgrBase& self) {
    // The version is copied into a new object on each read. A script that changes the object it
    // received does not change the group; it has to assign the property again.
    const auto& version = self.*Field;
    return version ? std::make_shared<System::Version>(*version) : nullptr;
}
template <std::optional<System::Version> DownloadMgrBase::*Field>
void SetVersion(DownloadMgrBase& self, std::shared_ptr<System::Version> version) {
    // Stores a copy of the pointed-to version, so the field does not follow later changes to the
    // script's object. A null pointer resets the field to no version.
    self.*Field = version ? std::optional<System::Version>(*version) : std::nullopt;
}
// Read-only and never null, unlike the optional localVersion and serverVersion: each call wraps
// the group's answer in a new object.
std::shared_ptr<System::Version> CurrentVersion(const DownloadMgrBase& self) {
    return std::make_shared<System::Version>(self.CurrentVersion());
}

// The script's list and map themselves: the deleted files' list is emptied and the map keeps
// what is left, as the group's own check does.
void RewriteHashFile(DownloadMgrBase& self, std::shared_ptr<cr::HashFieldsList> deleted,
                     std::shared_ptr<cr::HashListMap> map) {
    // Both pointers are tested before either is dereferenced, so a call with one argument missing
    // fails before the group's hash file routine is entered.
    if (!deleted || !map) {
        throw engine::NullReferenceError();
    }
    self.RewriteHashFile(*deleted, *map);
}

// Passes the accessor's reference straight through. This relies on the accessor returning a
// reference to storage that outlives the call; with a by-value result the reference returned here
// would dangle.
const std::shared_ptr<cr::VirtualPackData>& GetGroupData(const DownloadMgrBase& self) {
    return self.GroupData();
}
// GroupData is overloaded as getter and setter; this wrapper gives the setter a name of its own to
// bind. Moving the pointer in makes the group share the script's data object, without copying the
// data.
void SetGroupData(DownloadMgrBase& self, std::shared_ptr<cr::VirtualPackData> data) {
    self.GroupData(std::move(data));
}

// ---- DownloadMgr

std::shared_ptr<Texts> FindF(const DownloadMgr& self, const std::string& path) {
    // The host's optional becomes a pointer: nothing found gives null, while a result that is
    // present but empty still gives a list. The strings are moved out of the local optional, not
    // copied.
    auto found = self.FindF(path);
    return found ? std::make_shared<Texts>(std::move(*found)) : nullptr;
}
// The digit in these wrapper names counts the script's arguments after the object: UpdateF1 takes
// the path, UpdateF2 the path and a callback. Each accepted count needs a function of its own,
// because a bound function pointer carries no default arguments.
void UpdateF1(DownloadMgr& self, const std::string& path) {
    self.UpdateF(path);
}
void UpdateF2(DownloadMgr& self, const std::string& path, DownloadMgr::EnsureAction ensure) {
    self.UpdateF(path, std::move(ensure));
}
void UpdateBigF1(DownloadMgr& self, const std::string& path) {
    self.UpdateBigF(path);
}
void UpdateBigF2(DownloadMgr& self, const std::string& path, DownloadMgr::EnsureAction ensure) {
    self.UpdateBigF(path, std::move(ensure));
}
// With no callback the host method is called without arguments, which leaves the behaviour for an
// absent answer to the group itself.
void UpdateD0(DownloadMgr& self) {
    self.UpdateD();
}
// The callback here has a different type from the one UpdateF and UpdateBigF take, so the wrappers
// cannot share a signature.
void UpdateD1(DownloadMgr& self, DownloadMgr::EnsureAnswerAction ensure) {
    self.UpdateD(std::move(ensure));
}
// The names arrive by value and are moved on, so the group receives its own list and does not
// depend on the script's table after the call.
void Files1(DownloadMgr& self, Texts names) {
    self.UpdateFileArray(std::move(names));
}
void Files2(DownloadMgr& self, Texts names, DownloadMgr::FileProgressCallback progress) {
    self.UpdateFileArray(std::move(names), std::move(progress));
}
void Files3(DownloadMgr& self, Texts names, DownloadMgr::FileProgressCallback progress,
            DownloadMgr::FileFinishCallback finish) {
    self.UpdateFileArray(std::move(names), std::move(progress), std::move(finish));
}
void Files4(DownloadMgr& self, Texts names, DownloadMgr::FileProgressCallback progress,
            DownloadMgr::FileFinishCallback finish, DownloadMgr::CompleteCallback complete) {
    self.UpdateFileArray(std::move(names), std::move(progress), std::move(finish),
                         std::move(complete));
}
// The callbacks are positional: progress, finish, complete, error. A script that wants the error
// callback must therefore fill the three places before it. Keep this order the same in Files2 to
// Files5, or a callback changes meaning with the argument count.
void Files5(DownloadMgr& self, Texts names, DownloadMgr::FileProgressCallback progress,
            DownloadMgr::FileFinishCallback finish, DownloadMgr::CompleteCallback complete,
            DownloadMgr::FileErrorCallback error) {
    self.UpdateFileArray(std::move(names), std::move(progress), std::move(finish),
                         std::move(complete), std::move(error));
}
// The routine as the runtime's iterator value; StartCoroutine runs it, with the group kept alive.
std::shared_ptr<bindings::HostTask> VerifyResources(DownloadMgr& self, Texts names,
                                                    DownloadMgr::CheckAction check,
                                                    DownloadMgr::UnbrokenAction unbroken,
                                                    DownloadMgr::BrokenAction broken,
                                                    DownloadMgr::FixAction fix,
                                                    DownloadMgr::FixCompleteAction fixComplete) {
    // The routine is moved to the heap because the task returned to the script outlives this call.
    // The names and the five callbacks are moved into it as well, so nothing in it refers to this
    // function's parameters.
    auto routine = std::make_unique<engine::Routine>(
        self.VerifyResources(std::move(names), std::move(check), std::move(unbroken),
                             std::move(broken), std::move(fix), std::move(fixComplete)));
    // The second argument is an owning pointer to the group, held by the task so that the routine
    // does not outlive the object it works on. Locking the weak pointer gives null when no shared
    // pointer owns the group, where shared_from_this would throw.
    return std::make_shared<bindings::HostTask>(std::move(routine), self.weak_from_this().lock());
}

// Published as instance members (called with the object), the text tried before the array.
bool LineText(DownloadMgr&, const std::string& line) {
    // The check is static on the host, so the object is accepted for the sake of the call syntax
    // and then ignored.
    return DownloadMgr::CheckLineInfo(line);
}
bool LineArray(DownloadMgr&, const Texts& fields) {
    return DownloadMgr::CheckLineInfo(fields);
}

// ---- Carvosk

TextList OriginalCdnUrls(const Carvosk& self) {
    // Both address lists are returned as new list objects, so adding to a result does not reach
    // the host; a script changes the addresses through SetCdnUrlList.
    return TextList(self.GetOriginalCdnUrlList());
}
TextList CdnUrls(const Carvosk& self) {
    return TextList(self.GetCdnUrlList());
}
void SetCdnUrls(Carvosk& self, const TextList& urls) {
    self.SetCdnUrlList(urls);
}

// No entries read as nil, and a script's nil clears them.
std::shared_ptr<Texts> HashStrings(const Carvosk& self) {
    // Copies the entries on each read. Appending to the result leaves the host's entries alone
    // until the script assigns the property again.
    return self.hashStrings ? std::make_shared<Texts>(*self.hashStrings) : nullptr;
}
void SetHashStrings(Carvosk& self, std::shared_ptr<Texts> entries) {
    self.hashStrings = entries ? std::optional<Texts>(*entries) : std::nullopt;
}

// The list pointer is passed on without a copy, as in AllGroups, so a script that changes the list
// changes the object the host returned.
std::shared_ptr<Mgrs> MajorGroups(const Carvosk& self) {
    return self.GetMajorGroups();
}
std::shared_ptr<Mgrs> AllGroups(const Carvosk& self) {
    return self.GetAllGroups();
}

// ---- CarvoskUpdater

// The updater keeps process-wide state; a script's "new" updater is the one instance, held
// without ownership (it lives as long as the process).
std::shared_ptr<CarvoskUpdater> UpdaterInst() {
    // The empty owner keeps the script's handle from deleting the updater when the handle is
    // collected.
    return std::shared_ptr<CarvoskUpdater>(std::shared_ptr<void>(), &CarvoskUpdater::Inst());
}
// Two scripts that each construct an updater hold the same object, so a Clear, a Cancel or a
// change of IsAllowed made through one shows in the other.
std::shared_ptr<CarvoskUpdater> NewUpdater() {
    return UpdaterInst();
}

// Launch1 to Launch4 differ in how many callbacks the script gave, in the fixed order single file,
// all files, progress. The missing ones are passed as empty callbacks, so each variant reaches the
// same host method with four arguments.
void Launch1(CarvoskUpdater& self, const Mgrs& groups) {
    self.StartLaunchUpdate(groups, {}, {}, {});
}
void Launch2(CarvoskUpdater& self, const Mgrs& groups, Single single) {
    self.StartLaunchUpdate(groups, std::move(single), {}, {});
}
void Launch3(CarvoskUpdater& self, const Mgrs& groups, Single single, All all) {
    self.StartLaunchUpdate(groups, std::move(single), std::move(all), {});
}
void Launch4(CarvoskUpdater& self, const Mgrs& groups, Single single, All all, Progress progress) {
    self.StartLaunchUpdate(groups, std::move(single), std::move(all), std::move(progress));
}

void Update1(CarvoskUpdater& self, const CarvoskUpdateInfo& info) {
    self.StartUpdate(info, {}, {}, {});
}
// Takes a finished list record, the type the Create wrappers return. A script can thus go step by
// step: GetFileList gives entries, CreateListInfo makes the record with its callbacks, and
// StartUpdate runs it. No callbacks are accepted here because CreateListInfo has already taken
// them.
void UpdateList(CarvoskUpdater& self, List list) {
    self.StartUpdate(list);
}
void Update2(CarvoskUpdater& self, const CarvoskUpdateInfo& info, Single single) {
    self.StartUpdate(info, std::move(single), {}, {});
}
void Update3(CarvoskUpdater& self, const CarvoskUpdateInfo& info, Single single, All all) {
    self.StartUpdate(info, std::move(single), std::move(all), {});
}
void Update4(CarvoskUpdater& self, const CarvoskUpdateInfo& info, Single single, All all,
             Progress progress) {
    self.StartUpdate(info, std::move(single), std::move(all), std::move(progress));
}

using Entries = gen::List<CarvoskUpdater::Entry>;
// GetFileList has five sources with the same result type: one group with a flag, several groups, a
// group name with paths, bare file names, or an update info. Whichever is used, the entries fit
// CreateListInfo.
Entries ListOfGroup(CarvoskUpdater& self, std::shared_ptr<DownloadMgr> group, bool isAll) {
    return self.GetFileList(group, isAll);
}
Entries ListOfGroups(CarvoskUpdater& self, const Mgrs& groups) {
    return self.GetFileList(groups);
}
Entries ListOfFiles(CarvoskUpdater& self, const std::string& group, const Texts& paths) {
    return self.GetFileList(group, paths);
}
Entries ListOfNames(CarvoskUpdater& self, const Texts& names) {
    return self.GetFileList(names);
}
Entries ListOfInfo(CarvoskUpdater& self, const CarvoskUpdateInfo& info) {
    return self.GetFileList(info);
}

// The digit counts the name and the entries too: Create2 has no callback and Create5 has all
// three.
List Create2(CarvoskUpdater& self, const std::string& name, const Entries& entries) {
    return self.CreateListInfo(name, entries, {}, {}, {});
}
List Create3(CarvoskUpdater& self, const std::string& name, const Entries& entries, Single single) {
    return self.CreateListInfo(name, entries, std::move(single), {}, {});
}
List Create4(CarvoskUpdater& self, const std::string& name, const Entries& entries, Single single,
             All all) {
    return self.CreateListInfo(name, entries, std::move(single), std::move(all), {});
}
List Create5(CarvoskUpdater& self, const std::string& name, const Entries& entries, Single single,
             All all, Progress progress) {
    return self.CreateListInfo(name, entries, std::move(single), std::move(all),
                               std::move(progress));
}

// IsAllowed names both the getter and the setter, so each cast selects one by signature: const and
// returning bool to read, taking a bool to write.
constexpr auto kIsAllowed =
    static_cast<bool (CarvoskUpdater::*)() const>(&CarvoskUpdater::IsAllowed);
constexpr auto kSetAllowed =
    static_cast<void (CarvoskUpdater::*)(bool)>(&CarvoskUpdater::IsAllowed);

}  // namespace

void DramSel_CarvoskRuntime_CarvoskWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // SelfFn marks free functions whose first parameter is the object, and Fn takes the host's
    // member functions directly. Inst has a getter alone, so scripts can read the instance but not
    // replace it.
    Class<Carvosk, engine::Component>(state, "Carvosk")
        .Function<SelfFn<&OriginalCdnUrls>>("GetOriginalCdnUrlList")
        .Function<SelfFn<&CdnUrls>>("GetCdnUrlList")
        .Function<SelfFn<&SetCdnUrls>>("SetCdnUrlList")
        .Function<Fn<&Carvosk::SetSwitchPackageFlag>>("SetSwitchPackageFlag")
        .Function<Fn<&Carvosk::IsOnSwitchPackage>>("IsOnSwitchPackage")
        .Function<Fn<&Carvosk::GetGroupMgr>>("GetGroupMgr")
        .Function<Fn<&Carvosk::GetGroupMgrByFilePath>>("GetGroupMgrByFilePath")
        .Function<SelfFn<&MajorGroups>>("GetMajorGroups")
        .Function<SelfFn<&AllGroups>>("GetAllGroups")
        .Function<Fn<&Carvosk::DeleteCacheVersion>>("DeleteCacheVersion")
        .Function<Fn<&Carvosk::DeleteCacheFiles>>("DeleteCacheFiles")
        .Function<Fn<&Carvosk::StartHotfix>>("StartHotfix")
        .Function<Fn<&Carvosk::IsAnyGroupNeedD>>("IsAnyGroupNeedD")
        .Eq()
        .ToString()
        .Property<&HashStrings, &SetHashStrings>("hashStrings")
        .Field<&Carvosk::progress>("progress")
        .Field<&Carvosk::updateComplete>("updateComplete")
        .Property<&Carvosk::Inst>("Inst")
        .End();
}

void DramSel_CarvoskRuntime_CarvoskUpdaterWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // The candidates under one name differ by argument count or by type. Update1 and UpdateList
    // both take one argument, so the binding has to tell an update info from a list record. A new
    // variant must stay distinguishable from its neighbours in the same way.
    Class<CarvoskUpdater>(state, "CarvoskUpdater")
        .Function<Fn<&CarvoskUpdater::Clear>>("Clear")
        .Function<SelfFn<&Launch1>, SelfFn<&Launch2>, SelfFn<&Launch3>, SelfFn<&Launch4>>(
            "StartLaunchUpdate")
        .Function<SelfFn<&Update1>, SelfFn<&UpdateList>, SelfFn<&Update2>, SelfFn<&Update3>,
                  SelfFn<&Update4>>("StartUpdate")
        .Function<Fn<&CarvoskUpdater::IsBusy>>("IsBusy")
        .Function<Fn<&CarvoskUpdater::Cancel>>("Cancel")
        .Function<SelfFn<&ListOfGroup>, SelfFn<&ListOfGroups>, SelfFn<&ListOfFiles>,
                  SelfFn<&ListOfNames>, SelfFn<&ListOfInfo>>("GetFileList")
        .Function<SelfFn<&Create2>, SelfFn<&Create3>, SelfFn<&Create4>, SelfFn<&Create5>>(
            "CreateListInfo")
        .New<Fn<&NewUpdater>>()
        .ToString()
        .Property<&UpdaterInst>("Inst")
        .Property<kIsAllowed, kSetAllowed>("IsAllowed")
        .End();
}

void DramSel_CarvoskRuntime_DownloadMgrWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // DownloadMgrBase is named as the base, and its members, such as OnError and the version
    // properties, are published in its own registration instead of being repeated here.
    Class<DownloadMgr, DownloadMgrBase>(state, "DownloadMgr")
        .Function<SelfFn<&FindF>>("FindF")
        .Function<Fn<&DownloadMgr::CheckF>>("CheckF")
        .Function<SelfFn<&UpdateF1>, SelfFn<&UpdateF2>>("UpdateF")
        .Function<SelfFn<&UpdateBigF1>, SelfFn<&UpdateBigF2>>("UpdateBigF")
        .Function<SelfFn<&UpdateD0>, SelfFn<&UpdateD1>>("UpdateD")
        .Function<SelfFn<&Files1>, SelfFn<&Files2>, SelfFn<&Files3>, SelfFn<&Files4>,
                  SelfFn<&Files5>>("UpdateFileArray")
        .Function<Fn<&DownloadMgr::OnFileUpdateSucc>>("OnFileUpdateSucc")
        .Function<Fn<&DownloadMgr::OnAllUpdateSucc>>("OnAllUpdateSucc")
        .Function<Fn<&DownloadMgr::Clear>>("Clear")
        .Function<Fn<&DownloadMgr::StartVerify>>("StartVerify")
        .Function<Fn<&DownloadMgr::StartVerifyForLua>>("StartVerifyForLua")
        .Function<SelfFn<&VerifyResources>>("VerifyResources")
        .Function<SelfFn<&LineText>, SelfFn<&LineArray>>("CheckLineInfo")
        .Function<Fn<&DownloadMgr::IsUseBigFile>>("IsUseBigFile")
        .Function<Fn<&DownloadMgr::DelFile>>("DelFile")
        .Function<Fn<&DownloadMgr::DelAllFile>>("DelAllFile")
        .Function<Fn<&DownloadMgr::GetCacheFileSize>>("GetCacheFileSize")
        .Function<Fn<&DownloadMgr::GetAllCacheFileSize>>("GetAllCacheFileSize")
        .Eq()
        .ToString()
        .Field<&DownloadMgr::isPauseUpdateD>("isPauseUpdateD")
        .End();
}

void DramSel_CarvoskRuntime_DownloadMgrBaseWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using B = DownloadMgrBase;
    // Plain members are bound as fields. The optional texts and versions go through GetText,
    // SetText, GetVersion and SetVersion, since they need a form for the unset state, and
    // GroupData goes through its accessor pair. CurrentVersion has no setter because it is the
    // result of a call, not a stored field.
    Class<B, engine::Component>(state, "DownloadMgrBase")
        .Function<Fn<&B::GetWebReqProgress>>("GetWebReqProgress")
        .Function<Fn<&B::GetWebReqSize>>("GetWebReqSize")
        .Function<Fn<&B::ClearStreamWriter>>("ClearStreamWriter")
        .Function<Fn<&B::SetDMFileChecker>>("SetDMFileChecker")
        .Function<Fn<&B::UpdateFileDownloadStates>>("UpdateFileDownloadStates")
        .Function<Fn<&B::SetV>>("SetV")
        .Function<Fn<&B::GetCurrentServer>>("GetCurrentServer")
        .Function<SelfFn<&OnErrorSwitching>, SelfFn<&OnError>>("OnError")
        .Function<Fn<&B::NeedD>>("NeedD")
        .Function<Fn<&B::CheckUpdateType>>("CheckUpdateType")
        .Function<Fn<&B::CheckD>>("CheckD")
        .Function<SelfFn<&RewriteHashFile>>("RewriteHashFile")
        .Function<Fn<&B::AppendHashFile>>("AppendHashFile")
        .Function<Fn<&B::UpdateHashFile>>("UpdateHashFile")
        .Function<Fn<&B::CloseCachedStreamWriter>>("CloseCachedStreamWriter")
        .Function<Fn<&B::UpdateVersionFile>>("UpdateVersionFile")
        .Function<Fn<&B::HasVer>>("HasVer")
        .Eq()
        .ToString()
        .Property<&GetText<&B::localVersionFile>, &SetText<&B::localVersionFile>>(
            "localVersionFile")
        .Property<&GetText<&B::localHashFile>, &SetText<&B::localHashFile>>("localHashFile")
        .Property<&GetText<&B::remoteHashFileName>, &SetText<&B::remoteHashFileName>>(
            "remoteHashFileName")
        .Property<&GetText<&B::cachedHashPath>, &SetText<&B::cachedHashPath>>("cachedHashPath")
        .Property<&GetVersion<&B::localVersion>, &SetVersion<&B::localVersion>>("localVersion")
        .Property<&GetVersion<&B::serverVersion>, &SetVersion<&B::serverVersion>>("serverVersion")
        .Field<&B::cdnURLArr>("cdnURLArr")
        .Field<&B::useCacheVersion>("useCacheVersion")
        .Field<&B::switchPackageFlag>("switchPackageFlag")
        .Field<&B::state>("state")
        .Field<&B::errorCode>("errorCode")
        .Field<&B::downPath>("downPath")
        .Field<&B::downName>("downName")
        .Field<&B::downloadCount>("downloadCount")
        .Field<&B::downloadTotal>("downloadTotal")
        .Field<&B::downloadSize>("downloadSize")
        .Field<&B::maxRetryTimes>("maxRetryTimes")
        .Field<&B::cachedHashMap>("cachedHashMap")
        .Field<&B::toDelete>("toDelete")
        .Field<&B::toUpdate>("toUpdate")
        .Field<&B::toDelAndUpdate>("toDelAndUpdate")
        .Field<&B::webRequest>("webRequest")
        .Field<&B::_cachedStreamWriter>("_cachedStreamWriter")
        .Field<&B::checker>("checker")
        .Property<&GetGroupData, &SetGroupData>("GroupData")
        .Property<&CurrentVersion>("CurrentVersion")
        .End();
}
