// Start-up step 3 on the version manager: the version query with its attempts, time-outs and
// proxy gateways, the take-over of the reply, the start-up update with its dialogs, the check of
// the manifest bundle "dependencies", and the scripts' one-shot fetch and per-group requests.
#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/patch/background/DownloadBackgroundMgr.h"
#include "host/patch/freehost/FreeConnectMgr.h"
#include "host/patch/groups/Carvosk.h"
#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/groups/GroupMainHelper.h"
#include "host/patch/hash/HashUtil.h"
#include "host/patch/ui/DownloadUI.h"
#include "host/patch/version/GroupEntries.h"
#include "host/patch/version/LocaleStrings.h"
#include "host/patch/version/NetConst.h"
#include "host/patch/version/OSUtils.h"
#include "host/patch/version/TextFormat.h"
#include "host/patch/version/VersionConn.h"
#include "host/patch/version/VersionMgr.h"
#include "host/patch/version/VersionTexts.h"
#include "host/sdk/DramselSdkMgr.h"
#include "host/shell/paths/PathUtil.h"
#include "host/shell/scripthost/LuaScriptMgr.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Checkpoint.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/device/UrlOpener.h"

using DramSel::CarvoskRuntime::Carvosk;
using DramSel::CarvoskRuntime::CHECK_UPDATE_ERROR;

namespace {

// The one file name that StartDependenciesCheck hands to VerifyResources.
constexpr const char* kDependencies = "dependencies";

const LocaleStrings& Texts() {
    return Translation::Locale();
}

// Names a code for the log; a value without a case gives the empty string, which ErrorNameText
// replaces with the number.
const char* ErrorName(CHECK_UPDATE_ERROR code) {
    switch (code) {
        case CHECK_UPDATE_ERROR::FETCH_VER_FAILED:
            return "FETCH_VER_FAILED";
        case CHECK_UPDATE_ERROR::VER_NOT_MATCH:
            return "VER_NOT_MATCH";
        case CHECK_UPDATE_ERROR::HASH_CHECK_FAILED:
            return "HASH_CHECK_FAILED";
        case CHECK_UPDATE_ERROR::NEED_DOWNLOAD_NEWER_PACKAGE:
            return "NEED_DOWNLOAD_NEWER_PACKAGE";
        case CHECK_UPDATE_ERROR::DOWNLOAD_FAILED:
            return "DOWNLOAD_FAILED";
    }
    return "";
}

std::string ErrorNameText(CHECK_UPDATE_ERROR code) {
    const char* name = ErrorName(code);
    return *name != '\0' ? name : std::to_string(static_cast<int>(code));
}

// Seconds since start-up. The time-outs subtract two readings of this clock, and TakeOver stores
// one beside the server's time.
double Now() {
    return engine::Time::realtimeSinceStartupAsDouble();
}

// Wraps a yes/no handler for the dialogs. The answer comes after the calling function has
// returned, so the functors passed here capture by value and hold no references to locals.
template <class F>
callbacks::System_Action_bool Answer(F functor, const void* owner) {
    return callbacks::System_Action_bool(engine::Callback<void(bool)>::FromFunctor(
        std::move(functor), owner));
}

}  // namespace

// Entry of the step. Both roads end in _updateCompleteFunc, which runs StartDependenciesCheck and
// through it next: either CheckUpdate gets there after the update, or it is invoked at once when
// no group needs one or there is no Carvosk.
void VersionMgr::Init(engine::Callback<void()> next) {
    engine::Log::Info("VersionMgr Enter.");
    DownloadUI::Inst().DisplayUpdatePanel(true);
    // Set before the branch below, since CheckUpdate receives a copy of it and the skipping road
    // invokes it directly.
    _updateCompleteFunc = engine::Callback<void()>::FromFunctor(
        [this, next] { StartDependenciesCheck(next); }, this);
    SetSwitchPackageFlag();
    Carvosk* carvosk = Carvosk::Inst();
    if (carvosk != nullptr && carvosk->IsAnyGroupNeedD()) {
        StartRoutine(CheckUpdate(_updateCompleteFunc));
        return;
    }
    engine::Log::Info("No hashes file and version file in all major group, skip update.");
    DownloadUI::Inst().UpdateProgressInfo(Texts().VersionMgr_90);
    _updateCompleteFunc.Invoke();
}

void VersionMgr::BackPress() {
    ++back_press_count_;
    DownloadUI::Inst().BackPress();
}

void VersionMgr::DestroyUI() {
    DownloadUI::Inst().DestroyUI();
}

// Passes true as the last argument of DownloadUI's dialog, where the per-group requests at the end
// pass false.
void VersionMgr::DisplayDialog(const std::string& content, callbacks::System_Action_bool callback) {
    DownloadUI::Inst().DisplayDialog(content, std::move(callback), true);
}

// One run of the start-up update: get the version entries if none are held, wait for
// FreeConnectMgr, then hand over to Carvosk. A failed run does not loop; it starts a new
// CheckUpdate with the same onUpdated and ends itself. onUpdated is taken by value because the
// coroutine outlives its caller's arguments.
engine::Routine VersionMgr::CheckUpdate(engine::Callback<void()> onUpdated) {
    engine::Log::Info(version_texts::kCheckUpdateStarted);
    DownloadUI::Inst().UpdateProgressInfo(Texts().VersionMgr_115);
    // Copies this and onUpdated into the answer, as the dialog is answered after this coroutine
    // has finished. A no starts nothing.
    const auto retryDialog = [this, onUpdated] {
        DisplayDialog(Texts().VersionMgr_143, Answer(
                                                  [this, onUpdated](bool yes) {
                                                      if (yes) {
                                                          StartRoutine(CheckUpdate(onUpdated));
                                                      }
                                                  },
                                                  this));
    };
    // Entries left from an earlier reply are used again, so a restart after a download error can
    // go straight to the update without a new query.
    if (!hashStrings || hashStrings->empty()) {
        co_yield RequestVersion();
        if (!hashStrings || hashStrings->empty()) {
            // Chooses the road for the next run. With two proxies: the direct query fails and
            // proxy 0 is tried without asking; that fails, the index becomes 1 and the dialog
            // asks; that fails, the index reaches 2, so useProxy is cleared, and after the dialog
            // the direct gateway is tried again.
            if (useProxy) {
                if (proxyEnable) {
                    ++proxyIndex;
                    if (proxyIndex >= static_cast<int32_t>(NetConst::ProxyList().size())) {
                        useProxy = false;
                        proxyIndex = 0;
                    }
                }
                retryDialog();
            } else if (proxyEnable) {
                // The first switch to the proxies asks no question. It cannot repeat endlessly by
                // itself, because useProxy is now true and the next failure takes the branch with
                // the dialog.
                useProxy = true;
                proxyIndex = 0;
                StartRoutine(CheckUpdate(onUpdated));
            } else {
                retryDialog();
            }
            co_return;
        }
    }
    // Works on the entries before StartHotfix receives them, also when they were kept from an
    // earlier run.
    ModifyHashStringArrayToOld();
    // The wait has no time limit here: the update starts only once FreeConnectMgr reports that it
    // is finished.
    if (!FreeConnectMgr::inst().IsFinishAll()) {
        co_yield engine::Yield::Until([] { return FreeConnectMgr::inst().IsFinishAll(); });
    }
    DownloadUI::Inst().UpdateProgressInfo(Texts().VersionMgr_169);
    Carvosk* carvosk = Carvosk::Inst();
    if (carvosk == nullptr) {
        engine::Log::Error("VersionMgr: no update system to run the update");
        co_return;
    }
    // The four callbacks below are all this run leaves behind: the coroutine ends after
    // StartHotfix, and the rest of the update reaches the screen and onUpdated through them.
    auto onError = Carvosk::ErrorAction(engine::Callback<void(CHECK_UPDATE_ERROR)>::FromFunctor(
        [this, onUpdated](CHECK_UPDATE_ERROR code) { OnHotfixError(code, onUpdated); }, this));
    // Asks before the download. Both answers go back to Carvosk, so a no is reported as well and
    // not just dropped.
    auto confirmSize = Carvosk::EnsureAction(
        engine::Callback<void(int64_t, int64_t, callbacks::System_Action_bool)>::FromFunctor(
            [this](int64_t totalBytes, int64_t majorBytes, callbacks::System_Action_bool answer) {
                DisplayDialog(SizeQuestionText(totalBytes, majorBytes),
                              Answer([answer](bool yes) { answer(yes); }, this));
            },
            this));
    auto progress = Carvosk::DownloadProgressAction(
        engine::Callback<void(callbacks::Str, int, int)>::FromFunctor(
            [](callbacks::Str groupName, int current, int total) {
                DownloadUI::Inst().UpdateProgressInfo(
                    FormatText(Texts().VersionMgr_315, groupName.str(), current, total));
            },
            this));
    // Success is the one outcome that calls onUpdated; errors go to OnHotfixError, which can only
    // start the run again or open the home page.
    auto complete = Carvosk::CompleteAction(engine::Callback<void()>::FromFunctor(
        [onUpdated] { onUpdated.Invoke(); }, this));
    carvosk->StartHotfix(*hashStrings, onError, confirmSize, progress, complete);
}

// Shows the dialog that fits the error. Apart from the newer-package case, a yes runs CheckUpdate
// from the top, which queries the gateway again only if hashStrings is empty; a no starts nothing.
void VersionMgr::OnHotfixError(CHECK_UPDATE_ERROR code, engine::Callback<void()> onUpdated) {
    engine::Log::Info("ErrorAction Code:" + ErrorNameText(code));
    const auto restart = Answer(
        [this, onUpdated](bool yes) {
            if (yes) {
                StartRoutine(CheckUpdate(onUpdated));
            }
        },
        this);
    switch (code) {
        case CHECK_UPDATE_ERROR::FETCH_VER_FAILED:
            DisplayDialog(Texts().UPDATE_ERROR_FETCH_VER_FAILED, restart);
            break;
        case CHECK_UPDATE_ERROR::VER_NOT_MATCH:
            DisplayDialog(Texts().UPDATE_ERROR_VER_NOT_MATCH, restart);
            break;
        case CHECK_UPDATE_ERROR::HASH_CHECK_FAILED:
            DisplayDialog(Texts().VersionMgr_177, restart);
            break;
        case CHECK_UPDATE_ERROR::NEED_DOWNLOAD_NEWER_PACKAGE:
            // Running the update again would not bring a newer package, so a yes opens the home
            // page instead. TakeOver has replaced that address if the reply carried one.
            DisplayDialog(Texts().VersionMgr_201, Answer(
                                                      [](bool yes) {
                                                          if (yes) {
                                                              engine::UrlOpener::OpenURL(
                                                                  GAME_HOME_PAGE());
                                                          }
                                                      },
                                                      this));
            break;
        case CHECK_UPDATE_ERROR::DOWNLOAD_FAILED:
            DisplayDialog(Texts().Download_Fail, restart);
            break;
    }
}

// Builds the size question from byte counts, with majorBytes being a part of totalBytes. For a
// total of 100 and a major part of 30 the arguments stand for 100, 70 and 30, in that order.
std::string VersionMgr::SizeQuestionText(int64_t totalBytes, int64_t majorBytes) {
    std::string text;
    if (majorBytes != 0) {
        text = FormatText(Texts().Download_With_Major, ::HashUtil::BytesToString(totalBytes),
                          ::HashUtil::BytesToString(totalBytes - majorBytes),
                          ::HashUtil::BytesToString(majorBytes));
    } else {
        // With no major part a single size is named, and only this form can carry the painting
        // tip.
        text = FormatText(Texts().VersionMgr_256, ::HashUtil::BytesToString(totalBytes));
        if (DramSel::CarvoskRuntime::GroupMainHelper::IsMinPrefs()) {
            text += Texts().Min_PaintingPrefs_Tip;
        }
    }
    // The note on free space follows either form of the question.
    if (!OSUtils::CheckFreeDiskspaceEnough()) {
        text += Texts().VersionMgr_258;
    }
    return text;
}

// Queries the version up to kQueryAttempts times, one after the other, and leaves its result in
// the members through TakeOver. It returns nothing: the caller sees a failure only by hashStrings
// still being empty.
engine::Routine VersionMgr::RequestVersion() {
    const std::string channelId = GetChannelId();
    // Direct gateway, kept for each attempt unless a usable proxy entry replaces it below.
    std::string host = NetConst::INIT_GATEWAY_HOST();
    int32_t port = NetConst::INIT_GATEWAY_PORT();
    for (int attempt = 0; attempt < kQueryAttempts; ++attempt) {
        // Taken anew for each attempt, so each has the full time-out to itself.
        const double start = Now();
        if (useProxy && proxyEnable) {
            const auto& proxies = NetConst::ProxyList();
            // An index outside the list or an empty entry leaves host and port as they were, so
            // the query still has a target. With an empty proxy list that is the direct gateway.
            if (proxyIndex >= 0 && proxyIndex < static_cast<int32_t>(proxies.size()) &&
                proxies[proxyIndex]) {
                host = proxies[proxyIndex]->host;
                port = proxies[proxyIndex]->port;
            }
            engine::Log::Info("connect lost.. use proxy");
        }
        // A new connection object per attempt; one that timed out is disposed and not used again.
        auto query = std::make_shared<VersionConn>(host, port, NetConst::GatewayState(), channelId);
        query->Fetch();
        while (query->fetching) {
            // Checked once per frame. A time-out gives later queries one more second, up to
            // MAX_CONNECT_TIMEOUT, and TakeOver takes one off after a success. The longer limit
            // applies from the next attempt on, as this one ends here.
            if (Now() - start > connectTimeOut) {
                connectTimeOut = std::min(MAX_CONNECT_TIMEOUT, connectTimeOut + 1);
                engine::Log::Info("CONNECTION TIMEOUT, STATE : " + query->State);
                query->Dispose();
                // Leaves only the waiting loop; the for loop goes on with the next attempt.
                break;
            }
            co_yield engine::Yield::NextFrame();
        }
        // A query can also stop fetching without a reply, so the end of the wait alone is no
        // success.
        if (query->fetched) {
            TakeOver(*query);
            co_return;
        }
    }
}

// Copies a reply into NetConst, Carvosk, the script host and this manager's own members. The query
// must have been fetched, since its sc is dereferenced at once.
void VersionMgr::TakeOver(const VersionConn& query) {
    const p10::sc_10801& reply = *query.sc;
    connectTimeOut = std::max(MIN_CONNECT_TIMEOUT, connectTimeOut - 1);
    // Being on a proxy is not enough to go on using one: the reply must name a proxy address too,
    // otherwise the main gateway is taken.
    const bool viaProxy = useProxy && proxyEnable;
    if (!reply.proxy_ip().empty() && viaProxy) {
        NetConst::GATEWAY_HOST() = reply.proxy_ip();
        NetConst::GATEWAY_PORT() = static_cast<int32_t>(reply.proxy_port());
    } else {
        NetConst::GATEWAY_HOST() = reply.gateway_ip();
        NetConst::GATEWAY_PORT() = static_cast<int32_t>(reply.gateway_port());
    }
    // Unlike the pair above, the proxy gateway does not depend on the road used now. Without a
    // proxy address it gets the main gateway, so it is filled after each reply.
    if (!reply.proxy_ip().empty()) {
        NetConst::PROXY_GATEWAY_HOST() = reply.proxy_ip();
        NetConst::PROXY_GATEWAY_PORT() = static_cast<int32_t>(reply.proxy_port());
    } else {
        NetConst::PROXY_GATEWAY_HOST() = reply.gateway_ip();
        NetConst::PROXY_GATEWAY_PORT() = static_cast<int32_t>(reply.gateway_port());
    }
    timestamp = static_cast<int32_t>(reply.timestamp());
    monday0oclockTimestamp = static_cast<int32_t>(reply.monday_0oclock_timestamp());
    // The local clock reading that belongs to timestamp, rounded up to a whole second: 12.3 is
    // stored as 13. The two need to be set together, as server time can only be carried forward
    // from a matching pair.
    realStartUpTimeWhenSetServerTime = static_cast<int32_t>(std::ceil(Now()));
    // An empty address keeps the home page known so far.
    if (!reply.url().empty()) {
        GAME_HOME_PAGE() = reply.url();
    }
    NetConst::getwayType() = static_cast<int32_t>(reply.is_ts());
    Carvosk* carvosk = Carvosk::Inst();
    // An empty list in the reply leaves Carvosk's present CDN list in place.
    if (reply.cdn_list_size() > 0 && carvosk != nullptr) {
        carvosk->SetCdnUrlList(std::vector<std::string>(reply.cdn_list().begin(),
                                                        reply.cdn_list().end()));
    }
    FreeConnectMgr::inst().ConvertFreeUrl();
    // This is what CheckUpdate tests after the query; an empty list counts there as a failed
    // query, even though the gateway values above have been taken over.
    hashStrings = query.GetVersionList();
    for (const auto& entry : *hashStrings) {
        engine::Log::Info(entry);
    }
    SetGroupVerDict(*hashStrings);
    engine::Log::Info("final gateway: " + NetConst::GATEWAY_HOST() + ":" +
                      std::to_string(NetConst::GATEWAY_PORT()));
    engine::Log::Info("channel uid: " + GetChannelId() + ", url: " + GAME_HOME_PAGE());
    const auto luaHashes = query.GetLuaHashes();
    // Exactly two hashes are expected, the first for luaHash and the second for luaHash64. With
    // another count, or no script host, the previous values stay.
    if (luaHashes.size() == 2 && LuaScriptMgr::Inst() != nullptr) {
        LuaScriptMgr::Inst()->luaHash = luaHashes[0];
        LuaScriptMgr::Inst()->luaHash64 = luaHashes[1];
    }
    auto& background = DramSel::CarvoskRuntime::DownloadBackgroundMgr::Inst();
    // Either source is enough: the forced setting wins even when the reply does not ask for
    // background download.
    background.IsUseDownloadBackgrond(
        DramSel::CarvoskRuntime::DownloadBackgroundMgr::IsForceBGDownload() ||
        query.CheckUseBackgroundDownload());
}

// Rebuilds the map from group name to version entry.
void VersionMgr::SetGroupVerDict(const std::vector<std::string>& entries) {
    // Cleared before the test for Carvosk, so entries of an earlier reply are gone even when no
    // new ones can be matched.
    groupVerDict.clear();
    Carvosk* carvosk = Carvosk::Inst();
    if (carvosk == nullptr) {
        return;
    }
    std::vector<version_entries::GroupPrefix> prefixes;
    for (const auto& group : *carvosk->GetAllGroups()) {
        const auto& data = group->GroupData();
        // A group without data still takes part, with no prefix set.
        prefixes.push_back({group->groupName(), data ? data->hashNamePrefix : std::nullopt});
    }
    for (const auto& [groupName, entry] : version_entries::MatchGroupEntries(prefixes, entries)) {
        groupVerDict[groupName] = entry;
        engine::Log::Info("match group ver " + groupName + ", " + entry);
    }
}

// Last part of the step: checks the one manifest file in the default group, and lets start-up go
// on only through the unbroken callback.
void VersionMgr::StartDependenciesCheck(engine::Callback<void()> next) {
    engine::Checkpoint(engine::checkpoint::kStep3AfterUpdate);
    Carvosk* carvosk = Carvosk::Inst();
    auto group = carvosk != nullptr
                     ? carvosk->GetGroupMgr(DramSel::CarvoskRuntime::GroupMainHelper::DefaultGroupName)
                     : nullptr;
    using DramSel::CarvoskRuntime::DownloadMgr;
    // The gateway state is written and the step marked complete before next runs, so whatever next
    // starts finds both done. WriteGatewayState logs standard exceptions itself, so such a failure
    // does not keep next from running.
    auto unbroken = DownloadMgr::UnbrokenAction(engine::Callback<void()>::FromFunctor(
        [this, next] {
            WriteGatewayState();
            _updateComplete = true;
            next.Invoke();
        },
        this));
    if (!group) {
        // Without the default group there is nothing to check the file against.
        engine::Log::Error("VersionMgr: no group DEFAULT_RES to check \"dependencies\"");
        unbroken();
        return;
    }
    // A declined repair would leave start-up on the update screen: cancel and close quit.
    auto broken = DownloadMgr::BrokenAction(DownloadMgr::BrokenAction::Base::FromFunctor(
        [this](callbacks::System_Action_bool continueFix, callbacks::Str size) {
            DisplayDialog(FormatText(Texts().DownloadMgr_180, size.str()),
                          Answer([continueFix](bool yes) { continueFix(yes); }, this));
        },
        this));
    // Shows the repair's progress; value goes through FormatText as a float, so it prints in its
    // shortest form, such as 86.666664.
    auto fix = DownloadMgr::FixAction(engine::Callback<void(float)>::FromFunctor(
        [](float value) {
            DownloadUI::Inst().DisplayInfoPanel(true, FormatText(Texts().DownloadMgr_181, value));
        },
        this));
    // A finished repair does not call next. The dialog's yes quits, so start-up does not go on in
    // this run.
    auto fixComplete = DownloadMgr::FixCompleteAction(engine::Callback<void()>::FromFunctor(
        [this] {
            DisplayDialog(Texts().DownloadMgr_182, Answer(
                                                       [](bool yes) {
                                                           if (yes) {
                                                               DownloadUI::quitAction()();
                                                           }
                                                       },
                                                       this));
        },
        this));
    // The checking runs as a coroutine of its own and reports through the callbacks, so this
    // function returns before the result is known.
    StartRoutine(group->VerifyResources(std::vector<std::string>{kDependencies}, nullptr,
                                        unbroken, broken, fix, fixComplete));
}

// Each call starts its own query, independent of the start-up one and of hashStrings.
void VersionMgr::FetchVersion(FetchVersionCallback callback) {
    StartRoutine(FetchVersionTask(std::move(callback)));
}

// One attempt at the direct gateway, without proxies and without TakeOver, so neither the gateway
// values nor connectTimeOut change. After a time-out or a failed query the callback is not called
// at all, so callers must not count on an answer.
engine::Routine VersionMgr::FetchVersionTask(FetchVersionCallback callback) {
    const double start = Now();
    auto query = std::make_shared<VersionConn>(NetConst::INIT_GATEWAY_HOST(),
                                               NetConst::INIT_GATEWAY_PORT(),
                                               NetConst::GatewayState(), GetChannelId());
    query->Fetch();
    while (query->fetching) {
        if (Now() - start > kFetchVersionTimeout) {
            query->Dispose();
            break;
        }
        co_yield engine::Yield::NextFrame();
    }
    if (!query->fetched) {
        co_return;
    }
    // The callback runs inside the try as well, so a standard exception from it is logged here and
    // does not leave the coroutine.
    try {
        const auto entries = query->GetVersionList();
        const auto all = query->sc->version();
        // Get(0) needs at least one element; an empty reply is turned into an exception and so
        // ends in the log without a callback.
        if (all.empty()) {
            throw std::runtime_error("lua fetch verion: the reply holds no version entry");
        }
        const auto version =
            std::make_shared<System::Version>(version_entries::FetchedVersion(all.Get(0)));
        engine::Log::Info("lua fetch verion:" + version->ToString());
        callback(version);
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
}

std::string VersionMgr::GetChannelId() const {
    return DramselSdkMgr::inst().channelUID;
}

// Going back to index 0 makes the next query start with the first proxy, whichever one was reached
// before.
void VersionMgr::SetUseProxy(bool value) {
    useProxy = value;
    proxyIndex = 0;
}

// Both flags are needed: CheckUpdate can set useProxy, but RequestVersion takes a proxy only while
// proxyEnable holds too.
bool VersionMgr::OnProxyUsing() const {
    return proxyEnable && useProxy;
}

// Gives the proxy at the current index whether or not proxies are in use, so OnProxyUsing has to
// be asked separately. An index outside the list or an empty entry gives an empty text.
std::string VersionMgr::GetProxyHost() const {
    const auto& proxies = NetConst::ProxyList();
    if (proxyIndex < 0 || proxyIndex >= static_cast<int32_t>(proxies.size()) || !proxies[proxyIndex]) {
        return {};
    }
    return proxies[proxyIndex]->host;
}

// Same tests as GetProxyHost, with 0 for no proxy, so the two agree on whether there is one.
int32_t VersionMgr::GetProxyPort() const {
    const auto& proxies = NetConst::ProxyList();
    if (proxyIndex < 0 || proxyIndex >= static_cast<int32_t>(proxies.size()) || !proxies[proxyIndex]) {
        return 0;
    }
    return proxies[proxyIndex]->port;
}

// Stores the current gateway state as decimal text in the data folder, and only for a package that
// Carvosk reports as switching.
void VersionMgr::WriteGatewayState() {
    Carvosk* carvosk = Carvosk::Inst();
    if (carvosk == nullptr || !carvosk->IsOnSwitchPackage()) {
        return;
    }
    try {
        engine::Checkpoint(engine::checkpoint::kStep3BeforeGatewayState);
        // Written atomically, so that an interruption does not leave a half-written number in the
        // file.
        engine::WriteFileAtomically(
            DramSel::CarvoskRuntime::PathUtil::GetInstance().persistentDataPath + "/" +
                kGatewayStateFile,
            std::to_string(NetConst::GatewayState()));
        engine::Checkpoint(engine::checkpoint::kStep3AfterGatewayState);
    } catch (const std::exception& error) {
        engine::Log::Error(error.what());
    }
}

// Called by Init ahead of the update; without Carvosk there is nothing to set.
void VersionMgr::SetSwitchPackageFlag() {
    if (Carvosk::Inst() != nullptr) {
        Carvosk::Inst()->SetSwitchPackageFlag(true);
    }
}

// Updates one file of a group on request. An unknown group, or no Carvosk, is logged and ends the
// call without a dialog.
void VersionMgr::RequestUIForUpdateF(const std::string& groupName, const std::string& filePath,
                                     bool isShowDialog) {
    auto group = Carvosk::Inst() != nullptr ? Carvosk::Inst()->GetGroupMgr(groupName) : nullptr;
    if (!group) {
        engine::Log::Error("RequestUIForUpdateF: no group " + groupName);
        return;
    }
    using DramSel::CarvoskRuntime::DownloadMgr;
    // Stays empty unless a dialog is wanted, and is passed to UpdateF in either case.
    DownloadMgr::EnsureAction confirm;
    if (isShowDialog) {
        confirm = DownloadMgr::EnsureAction(
            engine::Callback<void(callbacks::System_Action, callbacks::Str)>::FromFunctor(
                [this](callbacks::System_Action update, callbacks::Str size) {
                    DownloadUI::Inst().DisplayDialog(
                        FormatText(Texts().VersionMgr_256, size.str()),
                        Answer(
                            [update](bool yes) {
                                // Only a yes runs the update; a no is not reported back, unlike in
                                // RequestUIForUpdateD.
                                if (yes) {
                                    update();
                                }
                            },
                            this),
                        false);
                },
                this));
    }
    group->UpdateF(filePath, confirm);
}

// The whole-group counterpart of RequestUIForUpdateF, with the same handling of a group that is
// not found.
void VersionMgr::RequestUIForUpdateD(const std::string& groupName, bool isShowDialog) {
    auto group = Carvosk::Inst() != nullptr ? Carvosk::Inst()->GetGroupMgr(groupName) : nullptr;
    if (!group) {
        engine::Log::Error("RequestUIForUpdateD: no group " + groupName);
        return;
    }
    using DramSel::CarvoskRuntime::DownloadMgr;
    DownloadMgr::EnsureAnswerAction confirm;
    if (isShowDialog) {
        // Here the group hands over a bool callback after the size text, so it is told of a no as
        // well as a yes.
        confirm = DownloadMgr::EnsureAnswerAction(
            engine::Callback<void(callbacks::Str, callbacks::System_Action_bool)>::FromFunctor(
                [this](callbacks::Str size, callbacks::System_Action_bool answer) {
                    DownloadUI::Inst().DisplayDialog(
                        FormatText(Texts().VersionMgr_256, size.str()),
                        Answer([answer](bool yes) { answer(yes); }, this), false);
                },
                this));
    }
    // Passes on the empty confirm when no dialog was asked for.
    group->UpdateD(confirm);
}
