// The per-group update component, one per resource group on a child object of the update
// system's instance: the downloads of what the group check found (the whole-group pass, single
// files, named sets of files), and the verification, repair and deletion of cached files.
// Main thread, except `OnFileUpdateSucc` and `OnAllUpdateSucc`, which the background download's
// handlers also call from the download library's thread.
//
// A file of path P is saved at the data directory's "AssetBundles/P" and fetched from the current
// CDN base + "/resource/" + its MD5. It reaches that path only by renaming a complete file whose
// MD5 matched its entry over the old one: streamed files arrive in "P.tmp" beside it, files held
// in memory are written atomically. A path that is absolute or has a ".." part is never fetched.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/callbacks/CallbackTypes.h"
#include "host/patch/groups/DownloadMgrBase.h"

namespace DramSel::CarvoskRuntime {

class DownloadMgr : public DownloadMgrBase {
public:
    static constexpr const char* kTypeName = "DownloadMgr";
    static void Register();

    // The least time-out of one file in the whole-group pass, in seconds, and the speed by which
    // it grows with the file's size, in bytes per second.
    static constexpr int32_t TIME_OUT = 3000;
    static constexpr int32_t EXPECT_DOWNLOAD_SPEED = 20480;
    // Files of up to this many bytes are received into memory; larger ones are streamed.
    static constexpr int64_t kInMemoryLimit = 50000;

    // (start, size text): asks before a single file is fetched; start fetches it.
    using EnsureAction = callbacks::System_Action_System_Action_string;
    // (size text, answer): asks before the whole-group pass; answer(true) starts it.
    using EnsureAnswerAction = callbacks::System_Action_string_System_Action_bool;
    // (path, file progress 0 to 1, done bytes, total bytes).
    using FileProgressCallback = callbacks::System_Action_string_float_double_double;
    // (path, size) of a finished file; also (group name, total bytes) at the end of a set.
    using FileFinishCallback = callbacks::System_Action_string_double;
    using CompleteCallback = callbacks::System_Action_string_double;
    // (path, error code) of the file that ended a set.
    using FileErrorCallback = callbacks::System_Action_string_int;

    // Fetches one file of the update list: into memory up to kInMemoryLimit bytes, else
    // streamed. Goes on only in group state CheckToUpdate or UpdateFailure, or while
    // isPauseUpdateD is set, and only for a listed file in CheckToUpdate (asking through
    // ensureAction when given) or UpdateFailure. No retry: a failure marks the file
    // UpdateFailure and moves the group to the next CDN line.
    void UpdateF(const std::string& filePath, EnsureAction ensureAction = nullptr);
    // As UpdateF, always streamed.
    void UpdateBigF(const std::string& filePath, EnsureAction ensureAction = nullptr);
    // Starts the whole-group pass in group state CheckToUpdate (asking through ensureAction with
    // 1,024 bytes plus the list's sizes, when given) or UpdateFailure (at once).
    void UpdateD(EnsureAnswerAction ensureAction = nullptr);
    // Fetches the named files one after another, from the last to the first, reporting each
    // file's progress every 0.2 seconds; stops at the first failed file. Each callback may be
    // null.
    void UpdateFileArray(std::vector<std::string> filePathArray,
                         FileProgressCallback singleFileProgressCB = nullptr,
                         FileFinishCallback singleFileFinishCB = nullptr,
                         CompleteCallback completeCB = nullptr,
                         FileErrorCallback errorCB = nullptr);

    // The file's state; None when there is no state table or no state for it.
    DownloadState CheckF(const std::string& filePath) const;
    // The first update-list entry of that path (ordinal compare); none when there is none or no
    // list.
    std::optional<HashFields> FindF(const std::string& filePath) const;
    static bool IsUseBigFile(int64_t byteCount) { return byteCount > kInMemoryLimit; }

    // The file is done: its state becomes UpdateSuccess and every list entry of its path goes
    // (searching from the end); when that empties the list the version file is written and the
    // group state becomes UpdateSuccess. Throws engine::IoError when the version file cannot be
    // written; the entries are gone and the group state is left as it was.
    void OnFileUpdateSucc(const std::string& fileName);
    // With an update list that exists and is empty: the version file is written and the group
    // state becomes UpdateSuccess. Throws engine::IoError as OnFileUpdateSucc.
    void OnAllUpdateSucc();
    // Back to before the first check: state None, counters, line and retry rule reset, the lists,
    // the cached map and the state table dropped.
    void Clear();

    // Set by the scripts: the pass waits and abandons the file in flight; single-file requests
    // are accepted in any group state.
    bool isPauseUpdateD = false;

    // Starts the whole-group pass over the update list as it stands (its retries included, until
    // it ends) and returns it, so a caller can wait for it. With updateOnly (repair) entries are
    // fetched and written but not removed, no hash-list line is appended and no version file is
    // written. Does not change the group state, the line or the retry rule itself.
    engine::RoutineHandle RunUpdatePass(bool updateOnly);

    // The file of a list path in the data directory's bundle folder; none for a path that is not
    // confined below it.
    static std::optional<std::string> BundleFilePath(const std::string& path);

private:
    void RequestFile(const std::string& filePath, EnsureAction ensureAction, bool alwaysStreamed);
    void StartFile(const std::string& filePath, bool alwaysStreamed);
    engine::Routine DoUpdateF(HashFields entry, bool streamed);
    void FailFile(const std::string& filePath, int32_t code, bool nextLine);
    void StartPass();
    engine::Routine DoUpdateD(bool updateOnly);
    engine::Routine DoUpdateFileArray(std::vector<std::string> names,
                                      FileProgressCallback progressCB, FileFinishCallback finishCB,
                                      CompleteCallback completeCB, FileErrorCallback errorCB);
    // Removes every list entry of the path from the end; true when a removal emptied the list.
    bool RemoveFromUpdateList(const std::string& filePath);

    engine::RoutineHandle passRoutine_;
    // Paths whose single-file download runs; the pass waits for them, since two transfers of one
    // file would share its temporary file.
    std::set<std::string> singleInFlight_;

    // Verification, repair and deletion of cached files.
};

}  // namespace DramSel::CarvoskRuntime
