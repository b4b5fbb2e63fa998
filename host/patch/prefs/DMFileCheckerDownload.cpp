// The check-file download of DMFileChecker: through the default group's file-array download,
// with the progress on the update screen and a retry question for a failed file.
#include "host/patch/groups/Carvosk.h"
#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/groups/GroupHelper.h"
#include "host/patch/prefs/DMFileChecker.h"
#include "host/patch/prefs/PrefsTexts.h"
#include "host/patch/ui/DownloadUI.h"
#include "host/patch/version/LocaleStrings.h"
#include "host/patch/version/TextFormat.h"
#include "platform/core/Log.h"

namespace DramSel::CarvoskRuntime {
namespace {

// The handlers find the checker through the update system when they run, so a handler that
// outlives its group does nothing.
void WithChecker(const std::string& groupName, void (*action)(DMFileChecker&)) {
    if (const auto checker = GroupHelper::GetCheckerByName(groupName)) {
        action(*checker);
    }
}

}  // namespace

void DMFileChecker::DownloadCheckFile() {
    const std::vector<std::string> names = GetCheckFileList();
    const auto defaults = _defaultGroup();
    if (names.empty() || !defaults) {
        engine::Log::Info(_groupName + prefs_texts::kNoCheckFile);
        IsCheckFinished(true);
        return;
    }
    const std::string group = _groupName;
    using Progress = DownloadMgr::FileProgressCallback;
    using Complete = DownloadMgr::CompleteCallback;
    using Failed = DownloadMgr::FileErrorCallback;
    const Progress progress(Progress::Base::FromFunctor(
        [](const callbacks::NullableText& path, float fileProgress, double, double) {
            DownloadUI& ui = DownloadUI::Inst();
            ui.UpdateProgressInfo(
                FormatText(Translation::Locale().Downloading_MainGroup_Config, path.str()));
            ui.UpdateProgressBar(fileProgress);
        },
        this));
    const Complete complete(Complete::Base::FromFunctor(
        [group](const callbacks::NullableText&, double) {
            WithChecker(group, [](DMFileChecker& checker) { checker.IsCheckFinished(true); });
        },
        this));
    const Failed failed(Failed::Base::FromFunctor(
        [group](const callbacks::NullableText&, int) {
            DownloadUI::Inst().DisplayDialog(
                Translation::Locale().Download_Fail,
                DownloadUI::AnswerCallback::FromFunctor(
                    [group](bool retry) {
                        if (retry) {
                            WithChecker(
                                group, [](DMFileChecker& checker) { checker.DownloadCheckFile(); });
                        }
                    },
                    nullptr),
                true);
        },
        this));
    defaults->UpdateFileArray(names, progress, nullptr, complete, failed);
}

}  // namespace DramSel::CarvoskRuntime
