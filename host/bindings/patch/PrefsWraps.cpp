// The group's download-preference checker, its preference enum and the download states.
#include <string>

#include "host/bindings/patch/PatchWraps.h"
#include "host/patch/groups/DownloadState.h"
#include "host/patch/prefs/DMFileChecker.h"
#include "platform/lua/LuaBinding.h"

namespace {

using DramSel::CarvoskRuntime::DMFileChecker;
using DramSel::CarvoskRuntime::DownloadState;
using Prefs = DMFileChecker::Prefs;

// The cast states the exact signature, const and without parameters, because the binding needs a
// single member function as its template argument.
constexpr auto kIsNeedCheck = static_cast<bool (DMFileChecker::*)() const>(&DMFileChecker::IsNeedCheck);
// Reading and writing share the name IsCheckFinished on the host. The two casts separate them by
// signature, and the registration below joins them again as one script property.
constexpr auto kIsCheckFinished =
    static_cast<bool (DMFileChecker::*)() const>(&DMFileChecker::IsCheckFinished);
constexpr auto kSetCheckFinished =
    static_cast<void (DMFileChecker::*)(bool)>(&DMFileChecker::IsCheckFinished);

}  // namespace

void DramSel_CarvoskRuntime_DMFileCheckerWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // Construction takes one string, so a script cannot create a checker without an argument.
    // IsCheckFinished is the sole property here; the preferences are reached through calls such as
    // GetPrefs and SavePrefs.
    Class<DMFileChecker>(state, "DMFileChecker")
        .Function<Fn<kIsNeedCheck>>("IsNeedCheck")
        .Function<Fn<&DMFileChecker::SavePrefs>>("SavePrefs")
        .Function<Fn<&DMFileChecker::GetPrefs>>("GetPrefs")
        .Function<Fn<&DMFileChecker::IsHavePrefs>>("IsHavePrefs")
        .Function<Fn<&DMFileChecker::IsMinPrefs>>("IsMinPrefs")
        .Function<Fn<&DMFileChecker::IsMaxPrefs>>("IsMaxPrefs")
        .Function<Fn<&DMFileChecker::IsHavePrefsByGroupName>>("IsHavePrefsByGroupName")
        .Function<Fn<&DMFileChecker::DownloadCheckFile>>("DownloadCheckFile")
        .Function<Fn<&DMFileChecker::CheckForceUpdateList>>("CheckForceUpdateList")
        .Function<Fn<&DMFileChecker::GetUpdateResSizePreview>>("GetUpdateResSizePreview")
        .New<Ctor<std::string>>()
        .ToString()
        .Property<kIsCheckFinished, kSetCheckFinished>("IsCheckFinished")
        .End();
}

void DramSel_CarvoskRuntime_DMFileChecker_PrefsWrap::Register(engine::LuaState& state) {
    // Each number comes from the enumerator in the template argument and the script's name from
    // the string beside it, so reordering these lines changes no value.
    engine::bind::Enum<Prefs>(state, "Prefs")
        .Value<Prefs::None>("None")
        .Value<Prefs::Min>("Min")
        .Value<Prefs::Max>("Max")
        .End();
}

void DramSel_CarvoskRuntime_DownloadStateWrap::Register(engine::LuaState& state) {
    // The list is written out by hand: a state added to the host's enum has no name in the scripts
    // until it gets a line here. Renaming a string breaks the scripts that use it, while renaming
    // an enumerator alone does not.
    engine::bind::Enum<DownloadState>(state, "DownloadState")
        .Value<DownloadState::None>("None")
        .Value<DownloadState::Checking>("Checking")
        .Value<DownloadState::CheckToUpdate>("CheckToUpdate")
        .Value<DownloadState::CheckOver>("CheckOver")
        .Value<DownloadState::CheckFailure>("CheckFailure")
        .Value<DownloadState::Updating>("Updating")
        .Value<DownloadState::UpdateSuccess>("UpdateSuccess")
        .Value<DownloadState::UpdateFailure>("UpdateFailure")
        .End();
}
