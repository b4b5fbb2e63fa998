// The start-up update of every resource group (Carvosk::StartHotfix) and the per-frame display of
// the background download's progress.
#include <charconv>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/patch/background/DownloadBackgroundMgr.h"
#include "host/patch/groups/Carvosk.h"
#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/groups/GroupMainHelper.h"
#include "host/patch/groups/GroupOtherHelper.h"
#include "host/patch/groups/HotfixTexts.h"
#include "host/patch/hash/HashUtil.h"
#include "host/patch/prefs/MainGroupPrefsPanel.h"
#include "host/patch/prefs/OtherGroupPrefsPanel.h"
#include "host/patch/ui/DownloadUI.h"
#include "host/patch/updater/CarvoskUpdater.h"
#include "host/patch/version/GroupEntries.h"
#include "host/patch/version/LocaleStrings.h"
#include "host/patch/version/TextFormat.h"
#include "host/patch/version/VersionMgr.h"
#include "platform/core/Log.h"

namespace DramSel::CarvoskRuntime {
namespace {

// Used by the waits on a group's check and on the per-group downloads; the other waits of the task
// test their condition every frame.
constexpr float kPollSeconds = 0.2f;

// A list entry's size field as 64 bits; 0 when it is missing or not a number.
int64_t EntrySize(const HashFields& entry) {
    if (entry.size() < 2) {
        return 0;
    }
    int64_t value = 0;
    const std::string& text = entry[1];
    // A text without a leading number, or one too large for 64 bits, sets the error and gives 0,
    // so one bad entry cannot upset the totals. The file itself still counts as one to download.
    auto [at, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? value : 0;
}

bool IsDefaultGroup(const DownloadMgr& group) {
    return group.groupName() == GroupMainHelper::DefaultGroupName;
}

// Divides in double, because large byte counts lose precision as float before the division. A
// whole of 0 gives an empty bar instead of a division by zero; 50 of 200 gives 0.25.
float Fraction(int64_t part, int64_t whole) {
    return whole > 0 ? static_cast<float>(static_cast<double>(part) / static_cast<double>(whole))
                     : 0.0f;
}

// What the callbacks of one run share with its task; the callbacks may outlive the task.
struct RunState {
    // Kept apart from goNext so that "not answered yet" and "answered no" stay distinct: the task
    // waits for forSure and only then reads goNext. The next two fields pair up the same way.
    bool forSure = false;
    bool goNext = false;
    bool isAllTaskFinished = false;
    bool isAnyTaskFailed = false;
};

}  // namespace

// The entries are stored before the routine starts because its first step ends the run when
// hashStrings is unset. The callbacks are moved into the routine's own parameters, so they live as
// long as it does, across all its waits.
void Carvosk::StartHotfix(std::vector<std::string> versions, ErrorAction errorAction,
                          EnsureAction ensureAction,
                          DownloadProgressAction downloadProgressAction,
                          CompleteAction completeAction) {
    hashStrings = std::move(versions);
    StartRoutine(DoStartHotfix(std::move(errorAction), std::move(ensureAction),
                               std::move(downloadProgressAction), std::move(completeAction)));
}

// The fifth figure is files finished either way, not files succeeded: 3 succeeded and 1 failed of
// 10 shows 10, 4 and 1. Update() passes its figures to the same text in the same order, so a
// change to the text's placeholders affects both.
std::string Carvosk::LaunchProgressText(int32_t succeeded, int32_t failed, int32_t total,
                                        int64_t doneBytes, int64_t totalBytes,
                                        const std::string& speed) {
    return FormatText(Translation::Locale().Download_Background_Progress,
                      HashUtil::BytesToString(doneBytes), HashUtil::BytesToString(totalBytes),
                      total, succeeded + failed, failed, speed);
}

void Carvosk::Update() {
    auto& background = DownloadBackgroundMgr::Inst();
    if (!background.IsUseDownloadBackgrond()) {
        return;
    }
    const std::string speed = background.speed();
    if (speed.empty()) {
        return;
    }
    // The counters are loaded one at a time while the download may go on, so one frame's text can
    // mix neighbouring moments; the next frame redraws it.
    const int64_t current = background.currentSize.load();
    const int64_t total = background.totalSize.load();
    DownloadUI& ui = DownloadUI::Inst();
    ui.UpdateProgressInfo(FormatText(Translation::Locale().Download_Background_Progress,
                                     HashUtil::BytesToString(current),
                                     HashUtil::BytesToString(total),
                                     background.totalCount.load(), background.completedCount.load(),
                                     background.failedCount.load(), speed));
    ui.UpdateProgressBarDirect(Fraction(current, total));
}

// Having no groups at all counts as success. Only the first group must have a version; later ones
// without one are passed over and keep their old fields. When an entry is unusable, the groups
// handled before it have already taken their new version.
bool Carvosk::ReadServerVersions() {
    VersionMgr* versionMgr = VersionMgr::Inst();
    if (_allDownloadGroups->empty()) {
        return true;
    }
    const auto& first = _allDownloadGroups->front();
    if (!first->HasVer()) {
        engine::Log::Error(hotfix_texts::kNoFirstGroupEntry + first->groupName());
        return false;
    }
    for (const auto& group : *_allDownloadGroups) {
        if (!group->HasVer()) {
            continue;
        }
        const std::string entry = versionMgr->GetGroupVerStr(group->groupName()).value_or("");
        const std::optional<System::Version> version =
            version_entries::GroupServerVersion(entry, IsDefaultGroup(*group));
        if (!version) {
            engine::Log::Error(hotfix_texts::kUnusableEntry + entry);
            return false;
        }
        // Step 10 compares this version with the local one to decide whether the version file must
        // be written.
        group->serverVersion = *version;
        group->remoteHashFileName = entry;
    }
    return true;
}

// Runs as one coroutine: each wait yields to the frame loop and tests its condition again on
// resuming, and each early end reports its reason before co_return. Other code runs during the
// waits, so the lists the later steps rely on are held as local copies.
engine::Routine Carvosk::DoStartHotfix(ErrorAction errorAction, EnsureAction ensureAction,
                                       DownloadProgressAction downloadProgressAction,
                                       CompleteAction completeAction) {
    using Error = CHECK_UPDATE_ERROR;
    // 1. Versions.
    if (!hashStrings || !ReadServerVersions()) {
        errorAction(Error::FETCH_VER_FAILED);
        co_return;
    }
    if (!_allDownloadGroups->empty()) {
        // The first group alone decides whether the package must be replaced; the others are not
        // asked. This comes before any check or download, so nothing is fetched for a package that
        // has to be reinstalled.
        switch (_allDownloadGroups->front()->CheckUpdateType()) {
            case DownloadMgrBase::UPDATE_TYPE::ERROR:
                engine::Log::Error(hotfix_texts::kCheckMajorResFailed);
                errorAction(Error::HASH_CHECK_FAILED);
                co_return;
            case DownloadMgrBase::UPDATE_TYPE::FORCE_REINSTALL:
                errorAction(Error::NEED_DOWNLOAD_NEWER_PACKAGE);
                co_return;
            default:
                break;
        }
    }
    // The list may be replaced while the task waits (step 6); the run keeps its own copy.
    const GroupList groups = *_allDownloadGroups;

    // 2. Checks.
    for (const auto& group : groups) {
        if (!group->HasVer()) {
            continue;
        }
        // Groups are checked one after another, and the first failure ends the whole run with the
        // later groups unchecked. If CheckD settles the state at once, the wait is skipped.
        group->CheckD();
        while (group->state == DownloadState::Checking) {
            co_yield engine::Yield::Seconds(kPollSeconds);
        }
        if (group->state == DownloadState::CheckFailure) {
            engine::Log::Error(
                FormatText(hotfix_texts::kGroupErrorCode, group->groupName(), group->errorCode));
            errorAction(Error::HASH_CHECK_FAILED);
            co_return;
        }
    }

    // 3. Check files.
    for (const auto& group : groups) {
        if (!group->HasVer() || !group->checker || !group->checker->IsNeedCheck()) {
            continue;
        }
        group->checker->DownloadCheckFile();
        while (!group->checker->IsCheckFinished()) {
            co_yield engine::Yield::NextFrame();
        }
    }

    // 4 and 5. Preferences.
    bool panelShown = false;
    if (MainGroupPrefsPanel* panel = MainGroupPrefsPanel::TryShowPanel()) {
        panel->UpdateUI();
        panelShown = true;
    }
    // Runs whether or not a panel was shown: stored preferences pass at once, otherwise the task
    // stays here until they exist. The second panel is tried only afterwards, so the two questions
    // come in turn.
    while (!GroupMainHelper::IsHavePrefs()) {
        co_yield engine::Yield::NextFrame();
    }
    if (OtherGroupPrefsPanel* panel = OtherGroupPrefsPanel::TryShowPanel()) {
        panel->UpdateUI();
        panelShown = true;
    }
    // Taken once, so the wait tests the same names on every frame.
    const auto optionalNames = GroupOtherHelper::GetGroupNameList();
    while (!GroupOtherHelper::IsAllHavePrefs(optionalNames)) {
        co_yield engine::Yield::NextFrame();
    }

    // 6. Forced files and the main list.
    for (const auto& group : groups) {
        if (group->HasVer() && group->checker && group->checker->IsNeedCheck()) {
            group->checker->CheckForceUpdateList();
        }
    }
    // Has to follow the preference waits: a group can become main through a stored Max preference,
    // and a list built earlier would lack a group chosen just now.
    BuildMajorGroups();
    const GroupList majors = *_majorDownloadGroups;

    // 7. Totals.
    int32_t totalFiles = 0;
    int64_t totalBytes = 0;
    int64_t minPrefsBytes = 0;
    // Holds one list per main group at the same index as in majors, which step 9 relies on. That
    // is why the list is added before a group can be skipped; skipped groups and the default group
    // keep an empty one.
    std::vector<std::vector<HashFields>> updateFiles;
    for (const auto& group : majors) {
        auto& list = updateFiles.emplace_back();
        if (!group->HasVer() || group->state != DownloadState::CheckToUpdate) {
            continue;
        }
        // The default group is counted from toUpdate and gets no file list, because UpdateD later
        // downloads it as a whole. The other groups are counted from toDelAndUpdate and fetched
        // file by file.
        if (IsDefaultGroup(*group)) {
            for (const auto& entry : group->toUpdate.value_or(std::vector<HashFields>{})) {
                ++totalFiles;
                totalBytes += EntrySize(entry);
            }
            continue;
        }
        const bool minChosen = panelShown && group->checker && group->checker->IsMinPrefs();
        for (const auto& entry : group->toDelAndUpdate.value_or(std::vector<HashFields>{})) {
            ++totalFiles;
            totalBytes += EntrySize(entry);
            list.push_back(entry);
            // These bytes are a part of totalBytes, not an addition. With 200 bytes in the default
            // group and files of 100 and 50 in a minimal-preference group, the question is asked
            // with 350 and 150.
            if (minChosen) {
                minPrefsBytes += EntrySize(entry);
            }
        }
    }

    // 8. Confirmation.
    auto run = std::make_shared<RunState>();
    // Tests the file count and not the bytes, since entries with unreadable sizes add 0 bytes but
    // still need a download. With no files nobody is asked, and the run goes on to the version
    // step.
    if (totalFiles >= 1) {
        ensureAction(totalBytes, minPrefsBytes,
                     callbacks::System_Action_bool(engine::Callback<void(bool)>::FromFunctor(
                         [run](bool yes) {
                             run->forSure = true;
                             run->goNext = yes;
                         },
                         run.get())));
        // The answer may come before ensureAction returns or many frames later; both work, because
        // the flags are in the shared state and are tested before the first yield.
        while (!run->forSure) {
            co_yield engine::Yield::NextFrame();
        }
        if (!run->goNext) {
            co_return;
        }
    }

    // 9. Download path.
    auto& background = DownloadBackgroundMgr::Inst();
    // The per-group downloads install their versions themselves.
    bool versionsInstalled = false;
    // The first enabled way wins: background, then the launch updater, then the per-group
    // downloads. The first two are entered even with nothing to download, and then fall through to
    // step 10 without starting anything.
    if (background.IsUseDownloadBackgrond()) {
        if (totalFiles > 0) {
            background.StartBGDownload(totalBytes, majors);
            while (!background.IsAllTaskFinished()) {
                co_yield engine::Yield::NextFrame();
            }
            // A failure here is handed to the background manager's OnError; errorAction is not
            // called.
            if (background.IsAnyTaskFailed()) {
                background.OnError();
                co_return;
            }
        }
    } else if (CarvoskUpdater::Inst().IsAllowed()) {
        if (totalFiles > 0) {
            auto allDone = CarvoskUpdater::AllFilesCallback(
                engine::Callback<void(bool, callbacks::Str)>::FromFunctor(
                    [run](bool success, callbacks::Str) {
                        run->isAllTaskFinished = true;
                        run->isAnyTaskFailed = !success;
                    },
                    run.get()));
            auto progress = CarvoskUpdater::ProgressCallback(
                engine::Callback<void(int, int, int, int64_t, int64_t, callbacks::Str)>::FromFunctor(
                    [](int succeeded, int failed, int total, int64_t done, int64_t all,
                       callbacks::Str speed) {
                        DownloadUI& ui = DownloadUI::Inst();
                        ui.UpdateProgressInfo(
                            LaunchProgressText(succeeded, failed, total, done, all, speed.str()));
                        ui.UpdateProgressBarDirect(Fraction(done, all));
                    },
                    run.get()));
            CarvoskUpdater::Inst().StartLaunchUpdate(majors, nullptr, allDone, progress);
            while (!run->isAllTaskFinished) {
                co_yield engine::Yield::NextFrame();
            }
            if (run->isAnyTaskFailed) {
                // The run ends as soon as the dialog is requested, without waiting for the answer.
                // A yes starts the whole version check again, and since it can come much later,
                // the instance is looked up and tested at that time.
                DownloadUI::Inst().DisplayDialog(
                    Translation::Locale().Download_Background_Fail,
                    callbacks::System_Action_bool(engine::Callback<void(bool)>::FromFunctor(
                        [](bool yes) {
                            if (yes && VersionMgr::Inst() != nullptr) {
                                VersionMgr::Inst()->StartCheck();
                            }
                        })),
                    true);
                co_return;
            }
        }
    } else {
        for (size_t index = 0; index < majors.size(); ++index) {
            const auto& group = majors[index];
            if (!group->HasVer()) {
                continue;
            }
            if (IsDefaultGroup(*group)) {
                // Also accepts a group whose earlier update failed, so a new run tries it again;
                // in other states it is left alone. Progress comes from the group's own counters
                // at each poll.
                if (group->state == DownloadState::CheckToUpdate ||
                    group->state == DownloadState::UpdateFailure) {
                    group->UpdateD();
                    while (group->state == DownloadState::Updating) {
                        downloadProgressAction(group->downPath, group->downloadCount,
                                               group->downloadTotal);
                        co_yield engine::Yield::Seconds(kPollSeconds);
                    }
                    if (group->state == DownloadState::UpdateFailure) {
                        engine::Log::Error(FormatText(hotfix_texts::kDownloadFailed, group->downPath));
                        errorAction(Error::DOWNLOAD_FAILED);
                        co_return;
                    }
                }
                continue;
            }
            const auto& list = updateFiles[index];
            int started = 0;
            // Walks step 7's copy from the back, so finished files leaving the group's own lists
            // cannot disturb the loop. The next file starts only when the current one is no longer
            // Updating, and the count begins anew for each group: 1 of 3, 2 of 3, 3 of 3.
            for (auto it = list.rbegin(); it != list.rend(); ++it) {
                if (it->empty()) {
                    continue;
                }
                const std::string& path = it->front();
                // The file is marked Updating before its routine starts, so the poll below sees
                // the download at once. A request that the group ignores leaves another state, and
                // the loop moves on.
                group->UpdateF(path);
                ++started;
                downloadProgressAction(group->downPath, started, static_cast<int>(list.size()));
                while (group->CheckF(path) == DownloadState::Updating) {
                    co_yield engine::Yield::Seconds(kPollSeconds);
                }
                if (group->CheckF(path) == DownloadState::UpdateFailure) {
                    engine::Log::Error(FormatText(hotfix_texts::kDownloadFailed, group->downPath));
                    errorAction(Error::DOWNLOAD_FAILED);
                    co_return;
                }
            }
        }
        versionsInstalled = true;
    }

    // 10. Version of the first main group.
    if (!versionsInstalled && !majors.empty()) {
        const auto& first = majors.front();
        if (first->HasVer() && first->localVersion && first->serverVersion &&
            *first->localVersion < *first->serverVersion) {
            try {
                first->UpdateVersionFile();
            } catch (const std::exception& error) {
                // An update that cannot record its version is not complete.
                engine::Log::Error(error.what());
                errorAction(Error::DOWNLOAD_FAILED);
                co_return;
            }
        }
    }

    // 11. Completion.
    {
        DownloadUI& ui = DownloadUI::Inst();
        ui.UpdateProgressInfo(Translation::Locale().VersionMgr_324_1);
        ui.UpdateProgressBarDirect(1.0f);
    }
    // Done before completeAction, so that whatever it starts finds these writers closed.
    for (const auto& group : majors) {
        group->CloseCachedStreamWriter();
    }
    // Set before the callback so that code called from it already reads true. Runs that end early
    // do not reach this line.
    updateComplete = true;
    completeAction();
}

}  // namespace DramSel::CarvoskRuntime
