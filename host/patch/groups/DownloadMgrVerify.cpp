// A group's verification of its cached files: the refetch of the server list that brings the
// cached list into step with it, the checks of the whole cached list and of named files (the
// files between two progress reports hashed in parallel), the question and the repair through
// the whole-group pass in repair mode, and the update screen's variant for the scripts.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/patch/groups/CachedListRebuild.h"
#include "host/patch/groups/CachedListText.h"
#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/groups/FileDigestBatch.h"
#include "host/patch/groups/VerifyTexts.h"
#include "host/patch/hash/GroupHashList.h"
#include "host/patch/hash/HashUtil.h"
#include "host/patch/ui/DownloadUI.h"
#include "host/patch/version/LocaleStrings.h"
#include "host/patch/version/TextFormat.h"
#include "host/shell/paths/PathUtil.h"
#include "platform/assets/RelativePath.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/net/WebRequest.h"

namespace DramSel::CarvoskRuntime {

namespace {

// Files hashed between two progress reports (and one-frame waits).
constexpr size_t kReportEvery = 20;

const std::string& DataDirectory() {
    return PathUtil::GetInstance().persistentDataPath;
}

using cached_list::SplitFields;

int64_t TotalSize(const std::vector<HashFields>& list) {
    int64_t total = 0;
    for (const HashFields& fields : list) {
        // An entry without a size field counts as 0 bytes, so it can still be repaired but does
        // not show in the size the player is asked about.
        total =
            cached_list::AddSize(total, fields.size() < 2 ? 0 : cached_list::ByteCount(fields[1]));
    }
    return total;
}

// The cached list's lines (a missing list counts as empty).
std::vector<std::string> CachedLines(const std::optional<std::string>& path) {
    return cached_list::ReadLines(path).value_or(std::vector<std::string>{});
}

// The update screen's information panel, hidden when the screen is there (a group checked
// without the start scene's screen goes on without it).
void HideInfoPanel() {
    try {
        DownloadUI::Inst().DisplayInfoPanel(false, "");
    } catch (const engine::NullReferenceError&) {
    }
}

template <class C>
void Require(const C& callback, const char* name) {
    // Names the missing callback in the error. The callers run this before they create a routine,
    // so the mistake surfaces at the call and not frames later.
    if (callback.empty()) {
        throw engine::ArgumentError(std::string("The verification needs its ") + name + ".");
    }
}

}  // namespace

bool DownloadMgr::CheckLineInfo(const std::string& lineStr) {
    return CheckLineInfo(SplitFields(lineStr));
}

bool DownloadMgr::CheckLineInfo(const std::vector<std::string>& infoArr) {
    // Exactly three fields, none of them empty: "a,1,b" passes, while "a,,b" and "a,1" do not.
    return infoArr.size() == 3 &&
           std::none_of(infoArr.begin(), infoArr.end(),
                        [](const std::string& field) { return field.empty(); });
}

void DownloadMgr::StartVerify(CheckAction checkAction, UnbrokenAction unbrokenAction,
                              BrokenAction brokenAction, FixAction fixAction,
                              FixCompleteAction fixCompleteAction) {
    Require(checkAction, "checkAction");
    Require(unbrokenAction, "unbrokenAction");
    Require(brokenAction, "brokenAction");
    Require(fixAction, "fixAction");
    Require(fixCompleteAction, "fixCompleteAction");
    // Done before the routine starts, because the verification may replace the cached list on disk
    // and then reads it back.
    ClearStreamWriter();
    StartRoutine(DoVerify(std::move(checkAction), std::move(unbrokenAction),
                          std::move(brokenAction), std::move(fixAction),
                          std::move(fixCompleteAction)));
}

// Runs the two steps in order, since the check must see the list that the refetch may have
// rewritten. A failed refetch does not stop it: VerifyHashesFile then simply ends, and the files
// are checked against the list already there.
engine::Routine DownloadMgr::DoVerify(CheckAction checkAction, UnbrokenAction unbrokenAction,
                                      BrokenAction brokenAction, FixAction fixAction,
                                      FixCompleteAction fixCompleteAction) {
    engine::Log::Info(verify_texts::kVerifyStartRequest);
    co_yield VerifyHashesFile();
    engine::Log::Info(verify_texts::kVerifyStartVerify);
    co_yield VerifyResources(std::move(checkAction), std::move(unbrokenAction),
                             std::move(brokenAction), std::move(fixAction),
                             std::move(fixCompleteAction));
}

// Each round makes one attempt with the server line current at that time. After a failure OnError
// decides whether there is another round, and by then it may have changed the line that
// GetCurrentServer uses.
engine::Routine DownloadMgr::VerifyHashesFile() {
    const std::string entry = remoteHashFileName.value_or("");
    for (;;) {
        engine::Log::Info(FormatText(verify_texts::kVerifyHashesFile, _currentLine, entry));
        std::shared_ptr<engine::WebRequest> request;
        try {
            request = engine::WebRequest::Get(GetCurrentServer() + "/hash/" + entry);
        } catch (const std::exception& error) {
            // No usable address on this line: a failed fetch, without a request.
            engine::Log::Error(error.what());
        }
        if (request) {
            // The limit must be set before Send starts the transfer.
            request->options().stallLimit = hashListStallLimit;
            webRequest = request;
            request->Send();
            co_yield engine::Yield(request);
        }
        if (request && request->result().succeeded()) {
            // The rewrite catches its own errors, so a list that cannot be rebuilt or written does
            // not keep the verification from going on.
            RewriteCachedFromServer(engine::DecodeUtf8(request->data()));
            webRequest.reset();
            co_return;
        }
        if (request) {
            engine::Log::Error(request->error());
        }
        webRequest.reset();
        // The same retry rule as for file downloads, with the list's name as the key. When it
        // allows no further attempt the routine ends normally and the cached list stays unchanged.
        if (!OnError(entry, true)) {
            engine::Log::Info(verify_texts::kServerListUnreachable);
            co_return;
        }
    }
}

// Rebuilds the cached list on disk from the server's text plus one local list. The new text is put
// together completely before anything is written, so a failure in reading or rebuilding leaves the
// old list in place. Only the file changes here; the check that follows reads its lines from disk
// again.
void DownloadMgr::RewriteCachedFromServer(const std::string& serverText) {
    if (!cachedHashPath || !localHashFile) {
        return;
    }
    try {
        // Chooses the local list to work from. With local 2.0.5 and server 2.0.5 or older it is
        // the list shipped with the application; with server 2.0.6 it is the cached list. Two
        // unknown versions compare equal and take the shipped list.
        const bool shippedAtLeastServer = localVersion >= serverVersion;
        std::vector<std::string> shipped, cached;
        if (shippedAtLeastServer) {
            const PathUtil& paths = PathUtil::GetInstance();
            shipped = paths.ReadAllLines(paths.streamingAssetsPath + "/" + *localHashFile);
        } else {
            // Without a cached list there is nothing to bring into step, and none is created.
            if (!engine::IsRegularFile(*cachedHashPath)) {
                return;
            }
            cached = GroupHashList::ReadFile(*cachedHashPath);
        }
        const auto rebuilt =
            cached_list::RebuildFromServer(serverText, shippedAtLeastServer, shipped, cached);
        if (!rebuilt) {
            return;  // a cached file the newer list lacks: the list stays as it was
        }
        // Refused lines are only logged. The lines written below come from rebuilt->lines alone.
        for (const std::string& line : rebuilt->refused) {
            engine::Log::Warning(verify_texts::kServerLineRefused + line);
        }
        std::string text;
        for (const std::string& line : rebuilt->lines) {
            text += line;
            text += '\n';
        }
        // The write is atomic, so a reader or an interrupted run finds either the old list or the
        // new one and no half-written file.
        engine::WriteFileAtomically(*cachedHashPath, std::string_view(text));
    } catch (const std::exception& error) {
        engine::Log::Error(verify_texts::kRewriteFailed + std::string(error.what()));
    }
}

engine::Routine DownloadMgr::VerifyResources(CheckAction checkAction, UnbrokenAction unbrokenAction,
                                             BrokenAction brokenAction, FixAction fixAction,
                                             FixCompleteAction fixCompleteAction) {
    // This function is not itself a coroutine, so a missing callback throws straight to the
    // caller. The work is left to VerifyCachedList, whose body belongs to the routine.
    Require(checkAction, "checkAction");
    Require(unbrokenAction, "unbrokenAction");
    Require(brokenAction, "brokenAction");
    Require(fixAction, "fixAction");
    Require(fixCompleteAction, "fixCompleteAction");
    return VerifyCachedList(std::move(checkAction), std::move(unbrokenAction),
                            std::move(brokenAction), std::move(fixAction),
                            std::move(fixCompleteAction));
}

engine::Routine DownloadMgr::VerifyCachedList(CheckAction checkAction,
                                              UnbrokenAction unbrokenAction,
                                              BrokenAction brokenAction, FixAction fixAction,
                                              FixCompleteAction fixCompleteAction) {
    // The lines are read once into a local copy, so changes to the file during the frame waits do
    // not disturb the loop or the percentages.
    const std::vector<std::string> lines = CachedLines(cachedHashPath);
    const size_t count = lines.size();
    // Reported even for an empty list, which then goes straight on to unbrokenAction.
    checkAction(0.0f);
    std::vector<HashFields> repair;
    // 45 lines are handled as 0 to 19, 20 to 39 and 40 to 44, with a frame's wait after each full
    // batch.
    for (size_t start = 0; start < count; start += kReportEvery) {
        const size_t end = std::min(count, start + kReportEvery);
        // The main thread resolves the files; the workers hash them; the results are
        // logged and listed in line order.
        std::vector<HashFields> fields;
        std::vector<std::string> files;
        for (size_t i = start; i < end; ++i) {
            HashFields split = SplitFields(lines[i]);
            // A line too short to hold an MD5 cannot be checked, so it is passed over and not
            // counted as broken.
            if (split.size() < 3) {
                continue;
            }
            // A path that could lead outside the bundle folder is logged and left out. It
            // therefore does not reach the repair either, which would write to that path.
            if (!engine::IsConfinedRelativePath(split[0])) {
                engine::Log::Warning(verify_texts::kLineNotVerified + lines[i]);
                continue;
            }
            // files and fields grow together, so index k names the same line in both. The loops
            // below depend on this.
            files.push_back(PathUtil::GetInstance().GetAssetBundle(split[0]));
            fields.push_back(std::move(split));
        }
        std::vector<std::string> present;
        std::vector<size_t> presentIndex;
        for (size_t k = 0; k < files.size(); ++k) {
            if (engine::IsRegularFile(files[k])) {
                presentIndex.push_back(k);
                present.push_back(files[k]);
            }
        }
        const std::vector<FileDigest> digests = FileDigestBatch::Hash(present);
        size_t next = 0;
        for (size_t k = 0; k < fields.size(); ++k) {
            const FileDigest* digest = nullptr;
            // presentIndex is ascending, so one forward step per match is enough to pair digests
            // with lines. A line without a match keeps a null digest and counts as missing.
            if (next < presentIndex.size() && presentIndex[next] == k) {
                digest = &digests[next++];
            }
            const HashFields& line = fields[k];
            // Only a file that was read and whose MD5 equals the line's third field is intact. The
            // comparison is of exact text, so the letter case matters.
            if (digest != nullptr && digest->read && digest->md5 == line[2]) {
                continue;
            }
            if (digest != nullptr && digest->read) {
                engine::Log::Info(FormatText(verify_texts::kBrokenFile, line[0], line[1],
                                             static_cast<long long>(digest->size), line[2],
                                             digest->md5));
            } else {
                // A file that exists but could not be read is logged and repaired in the same way
                // as a missing one.
                engine::Log::Info(FormatText(verify_texts::kMissingFile, line[0]));
            }
            repair.push_back(line);
        }
        // Only full batches report, with the index of their last line: 45 lines give 19/45 and
        // 39/45, about 42.2 and 86.7. The value stays below 100 even when the last batch is full,
        // as with 40 lines, which end at 97.5.
        if (end % kReportEvery == 0) {
            const auto i = static_cast<float>(end - 1);
            checkAction(i / static_cast<float>(count) * 100.0f);
            co_yield nullptr;
        }
    }
    // The progress panel goes away before the result is announced, so that it does not stay up
    // beside a dialog opened by the callbacks.
    HideInfoPanel();
    engine::Log::Info(verify_texts::kVerifyDone);
    if (repair.empty()) {
        unbrokenAction();
        co_return;
    }
    // Computed in its own statement because the next one moves repair away. Inside the same call
    // the order of the two would not be fixed.
    const int64_t total = TotalSize(repair);
    co_yield RepairBroken(std::move(repair), cached_list::AddSize(total, 1024),
                          std::move(brokenAction), std::move(fixAction),
                          std::move(fixCompleteAction));
}

engine::Routine DownloadMgr::VerifyResources(std::vector<std::string> fileNameArr,
                                             CheckAction checkAction, UnbrokenAction unbrokenAction,
                                             BrokenAction brokenAction, FixAction fixAction,
                                             FixCompleteAction fixCompleteAction) {
    // Only the three repair callbacks are required here. checkAction and unbrokenAction may be
    // empty and are tested before each use.
    Require(brokenAction, "brokenAction");
    Require(fixAction, "fixAction");
    Require(fixCompleteAction, "fixCompleteAction");
    return VerifyNamedFiles(std::move(fileNameArr), std::move(checkAction),
                            std::move(unbrokenAction), std::move(brokenAction),
                            std::move(fixAction), std::move(fixCompleteAction));
}

engine::Routine DownloadMgr::VerifyNamedFiles(std::vector<std::string> names,
                                              CheckAction checkAction,
                                              UnbrokenAction unbrokenAction,
                                              BrokenAction brokenAction, FixAction fixAction,
                                              FixCompleteAction fixCompleteAction) {
    // Without a cached list there is nothing to compare with, so the named files count as unbroken
    // and no repair is offered.
    if (!cachedHashPath || !engine::IsRegularFile(*cachedHashPath)) {
        engine::Log::Info(verify_texts::kNoCachedList);
        if (unbrokenAction) {
            unbrokenAction();
        }
        co_return;
    }
    // The first line of a path counts.
    std::unordered_map<std::string, HashFields> cached;
    for (const std::string& line : CachedLines(cachedHashPath)) {
        HashFields fields = SplitFields(line);
        // Incomplete lines are left out of the map, so a file with such a line is treated as
        // having no record.
        if (CheckLineInfo(fields)) {
            cached.try_emplace(fields[0], std::move(fields));
        }
    }
    if (checkAction) {
        checkAction(0.0f);
    }
    const std::string root = DataDirectory() + "/AssetBundles";
    const size_t count = names.size();
    std::vector<HashFields> repair;
    for (size_t start = 0; start < count; start += kReportEvery) {
        const size_t end = std::min(count, start + kReportEvery);
        std::vector<const HashFields*> lines;
        std::vector<std::string> files;
        for (size_t i = start; i < end; ++i) {
            const std::string& name = names[i];
            const auto it = cached.find(name);
            // A file the list does not know has no expected MD5. It is logged and then neither
            // checked nor repaired.
            if (it == cached.end()) {
                engine::Log::Info(verify_texts::kNoHashRecord + name);
                continue;
            }
            // A name that could leave the bundle folder is never checked nor repaired.
            if (!engine::IsConfinedRelativePath(name)) {
                engine::Log::Warning(verify_texts::kLineNotVerified + name);
                continue;
            }
            // The pointer stays valid because the map is not changed after it has been filled.
            // lines and files grow together, so index k matches in both and in the digests.
            lines.push_back(&it->second);
            files.push_back(root + "/" + name);
        }
        const std::vector<FileDigest> digests = FileDigestBatch::Hash(files);
        for (size_t k = 0; k < lines.size(); ++k) {
            const HashFields& line = *lines[k];
            // Missing files were not filtered out beforehand here: they come back with read unset
            // and so go to the repair, as does a file with another MD5.
            if (digests[k].read && digests[k].md5 == line[2]) {
                engine::Log::Info(verify_texts::kSameMd5 + files[k]);
            } else {
                repair.push_back(line);
            }
        }
        // The same rule as for the whole list: 20 names give one report of 95, and fewer than 20
        // give none after the initial 0.
        if (end % kReportEvery == 0) {
            if (checkAction) {
                const auto i = static_cast<float>(end - 1);
                checkAction(i / static_cast<float>(count) * 100.0f);
            }
            co_yield nullptr;
        }
    }
    if (repair.empty()) {
        engine::Log::Info(verify_texts::kNoFileBroken);
        if (unbrokenAction) {
            unbrokenAction();
        }
        co_return;
    }
    // Taken before repair is moved into the call below. Unlike the check of the whole list,
    // nothing is added to the sum.
    const int64_t total = TotalSize(repair);
    co_yield RepairBroken(std::move(repair), total, std::move(brokenAction), std::move(fixAction),
                          std::move(fixCompleteAction));
}

// Asks whether to repair, then hands the broken entries to the whole-group pass in repair mode and
// reports its progress until it ends. Both verifications finish here when they find something
// broken.
engine::Routine DownloadMgr::RepairBroken(std::vector<HashFields> repair, int64_t total,
                                          BrokenAction brokenAction, FixAction fixAction,
                                          FixCompleteAction fixCompleteAction) {
    // The first answer counts; the routine polls it once per frame.
    auto answer = std::make_shared<std::optional<bool>>();
    callbacks::System_Action_bool continueFix(engine::Callback<void(bool)>::FromFunctor(
        [answer](bool yes) {
            // The optional is shared with the callback, so an answer that arrives after this
            // routine has ended still writes to valid memory.
            if (!answer->has_value()) {
                *answer = yes;
            }
        },
        answer.get()));
    brokenAction(continueFix, HashUtil::BytesToString(total));
    // There is no time limit: until continueFix is called the routine goes on waiting, so
    // brokenAction must make sure that an answer comes.
    while (!answer->has_value()) {
        co_yield nullptr;
    }
    // A refusal ends the verification without changing the state or the update list, and
    // fixCompleteAction is not called.
    if (!**answer) {
        co_return;
    }
    fixAction(0.0f);
    // The same reset as in StartPass. The state must be Updating before the loop below, which
    // would otherwise end at once, because the pass does not set it.
    _retryKey.reset();
    _currentLine = 0;
    _retryCount = 0;
    state = DownloadState::Updating;
    _fileDownloadStates.emplace();
    // The broken entries replace whatever update list the group had, together with the per-file
    // states emptied above. The pass works on this list alone.
    toUpdate = std::move(repair);
    RunUpdatePass(true);
    while (state == DownloadState::Updating) {
        // downloadCount goes up when a file is started, not when it is finished, so the second of
        // 4 files shows 50 from its beginning. The total is 0 until the pass has set it, hence the
        // guard against dividing by zero.
        fixAction(downloadTotal == 0 ? 0.0f
                                     : static_cast<float>(static_cast<double>(downloadCount) *
                                                          100.0 / downloadTotal));
        co_yield nullptr;
    }
    HideInfoPanel();
    // Called once the pass has left Updating, after a success and after a failure alike. The
    // callback gets no result, and the group's state tells which it was.
    fixCompleteAction();
}

// Supplies StartVerify with callbacks that show each step on the update screen. They capture no
// pointer to the group and look the screen up on each call, so they use the one present at that
// moment. Without a screen the lookup throws NullReferenceError, which HideInfoPanel catches but
// these callbacks do not.
void DownloadMgr::StartVerifyForLua() {
    auto* self = this;
    const auto checkAction = CheckAction(engine::Callback<void(float)>::FromFunctor(
        [](float percent) {
            DownloadUI& ui = DownloadUI::Inst();
            ui.DisplayInfoPanel(true, FormatText(Translation::Locale().DownloadMgr_178, percent));
            ui.ChangeBlur(true);
        },
        self));
    const auto unbrokenAction = UnbrokenAction(engine::Callback<void()>::FromFunctor(
        [] {
            // There is nothing to decide in this dialog, so its answer is ignored. Closing it only
            // takes away the blur that the progress reports switched on.
            DownloadUI::Inst().DisplayDialog(Translation::Locale().DownloadMgr_179,
                                             engine::Callback<void(bool)>::FromFunctor([](bool) {
                                                 DownloadUI::Inst().ChangeBlur(false);
                                             }),
                                             false);
        },
        self));
    const auto brokenAction = BrokenAction(BrokenAction::Base::FromFunctor(
        [](callbacks::System_Action_bool continueFix, callbacks::Str size) {
            // The dialog's answer is passed on to continueFix, which is captured by value because
            // the dialog outlives this call. RepairBroken sees the answer on a later frame.
            DownloadUI::Inst().DisplayDialog(
                FormatText(Translation::Locale().DownloadMgr_180, size.str()),
                engine::Callback<void(bool)>::FromFunctor(
                    [continueFix](bool yes) { continueFix(yes); }),
                false);
        },
        self));
    const auto fixAction = FixAction(engine::Callback<void(float)>::FromFunctor(
        [](float percent) {
            DownloadUI::Inst().DisplayInfoPanel(
                true, FormatText(Translation::Locale().DownloadMgr_181, percent));
        },
        self));
    const auto fixCompleteAction = FixCompleteAction(engine::Callback<void()>::FromFunctor(
        [] {
            // Cancel and close quit through the dialog itself; confirm quits here.
            DownloadUI::Inst().DisplayDialog(
                Translation::Locale().DownloadMgr_182,
                engine::Callback<void(bool)>::FromFunctor([](bool yes) {
                    if (yes) {
                        DownloadUI::quitAction()();
                    }
                }),
                true);
        },
        self));
    StartVerify(checkAction, unbrokenAction, brokenAction, fixAction, fixCompleteAction);
}

}  // namespace DramSel::CarvoskRuntime
