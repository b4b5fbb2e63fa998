// A group's deletion of cached files (their lines leave the cached list and return to the update
// list) and the sizes of cached files as the cached list records them.
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "host/patch/groups/CachedListRebuild.h"
#include "host/patch/groups/CachedListText.h"
#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/groups/VerifyTexts.h"
#include "host/patch/hash/GroupVersionFile.h"
#include "host/patch/version/TextFormat.h"
#include "host/shell/paths/PathUtil.h"
#include "platform/assets/RelativePath.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"

namespace DramSel::CarvoskRuntime {

namespace {

// Takes files out of a group's local cache and sums the sizes the cached list records for it. A
// deletion works on the list before the disk: matching lines are dropped, the local version may be
// lowered, the dropped entries go back to the update list, and then the files are removed.
// Deleting the whole cache reads the list's paths and runs the same deletion on them. The size
// queries read the list from disk on each call and do not look at the files themselves.
const std::string& DataDirectory() {
    return PathUtil::GetInstance().persistentDataPath;
}

// The switch has no default, so a value outside the listed states falls through to the last return
// and reads as "None".
const char* StateName(DownloadState state) {
    switch (state) {
        case DownloadState::None:
            return "None";
        case DownloadState::Checking:
            return "Checking";
        case DownloadState::CheckToUpdate:
            return "CheckToUpdate";
        case DownloadState::CheckOver:
            return "CheckOver";
        case DownloadState::CheckFailure:
            return "CheckFailure";
        case DownloadState::Updating:
            return "Updating";
        case DownloadState::UpdateSuccess:
            return "UpdateSuccess";
        case DownloadState::UpdateFailure:
            return "UpdateFailure";
    }
    return "None";
}

// An absent file is no error, and neither is one that vanishes between the check and the removal:
// remove then returns false with no error set. Only a deletion that really fails throws, which
// ends DelFile before it touches the update list.
void RemoveIfPresent(const std::string& path) {
    std::error_code error;
    if (engine::IsRegularFile(path) && !std::filesystem::remove(path, error) && error) {
        throw engine::IoError("cannot delete " + path + ": " + error.message());
    }
}

}  // namespace

void DownloadMgr::DelFile(const std::vector<std::string>& shortPathArr) {
    if (shortPathArr.empty()) {
        return;
    }
    ClearStreamWriter();
    std::vector<HashFields> removed;
    if (const auto lines = cached_list::ReadLines(cachedHashPath)) {
        std::vector<std::string> kept;
        for (const std::string& line : *lines) {
            bool listed = false;
            for (const std::string& path : shortPathArr) {
                // The comma test makes the match cover the whole first field: "a/b" matches
                // "a/b,120,x" but not "a/bc,120,x". The size test comes first so that the index
                // stays inside the line.
                if (line.size() > path.size() && line.starts_with(path) &&
                    line[path.size()] == ',') {
                    listed = true;
                    break;
                }
            }
            if (!listed) {
                kept.push_back(line);
                continue;
            }
            HashFields fields = cached_list::SplitFields(line);
            // Only a line of three fields can be downloaded again. Another matching line still
            // leaves the list, but no update entry is made from it.
            if (fields.size() == 3) {
                removed.push_back(std::move(fields));
            }
        }
        engine::Log::Info(FormatText(verify_texts::kLineCountChange,
                                     static_cast<long long>(lines->size()),
                                     static_cast<long long>(kept.size())));
        // With no version file name this is just the folder path, so each use below first checks
        // localVersionFile.
        const std::string versionPath = DataDirectory() + "/" + localVersionFile.value_or("");
        if (kept.size() != lines->size()) {
            // The group is then below the server's build: the next check compares its lists.
            if (localVersion >= serverVersion && serverVersion && localVersionFile &&
                engine::IsRegularFile(versionPath)) {
                localVersion = System::Version(serverVersion->major, serverVersion->minor, 1);
                engine::Log::Info(verify_texts::kRewriteVersion + localVersion->ToString());
                GroupVersionFile::Write(versionPath, *localVersion);
            }
            engine::Log::Info(verify_texts::kRewriteHash + *cachedHashPath);
            if (!kept.empty()) {
                std::string text;
                for (const std::string& line : kept) {
                    text += line;
                    text += '\n';
                }
                engine::WriteFileAtomically(*cachedHashPath, std::string_view(text));
            }
        }
        // An emptied list is deleted together with the version file, not written as an empty file.
        // A list that had no lines to begin with ends here too.
        if (kept.empty()) {
            RemoveIfPresent(*cachedHashPath);
            if (localVersionFile) {
                RemoveIfPresent(versionPath);
            }
        }
    }
    if (toUpdate) {
        for (HashFields& entry : removed) {
            // The state is set first because the next line moves the entry, and its path with it,
            // into the update list.
            UpdateFileDownloadStates(entry[0], DownloadState::CheckToUpdate);
            toUpdate->push_back(std::move(entry));
        }
        // Only a finished group is set back to waiting. A group in another state, such as
        // Updating, keeps it.
        if (state == DownloadState::UpdateSuccess) {
            engine::Log::Info(
                FormatText(verify_texts::kSetGroupState, StateName(DownloadState::CheckToUpdate)));
            state = DownloadState::CheckToUpdate;
        }
    } else {
        // With no update list there is nowhere to put the removed entries, so the group returns to
        // None and is checked again.
        engine::Log::Info(FormatText(verify_texts::kSetGroupState, StateName(DownloadState::None)));
        state = DownloadState::None;
        CheckD();
    }
    const std::string root = DataDirectory() + "/AssetBundles/";
    // Every requested path is tried, listed or not. A file that cannot be deleted is logged and
    // the loop goes on, unlike a failed deletion of the list, which throws.
    for (const std::string& path : shortPathArr) {
        // The paths may come from a cached list that holds outside lines: such a file is never
        // deleted (its line has left the list all the same).
        if (!engine::IsConfinedRelativePath(path)) {
            engine::Log::Warning(verify_texts::kFileNotDeleted + path);
            continue;
        }
        std::error_code error;
        if (std::filesystem::exists(root + path, error)) {
            std::filesystem::remove(root + path, error);
            if (error) {
                engine::Log::Error("cannot delete " + root + path + ": " + error.message());
            }
        }
    }
}

void DownloadMgr::DelAllFile() {
    const auto lines = cached_list::ReadLines(cachedHashPath);
    // A missing or empty list ends here, so the group's state and version file stay as they are.
    if (!lines || lines->empty()) {
        return;
    }
    std::vector<std::string> paths;
    paths.reserve(lines->size());
    for (const std::string& line : *lines) {
        paths.push_back(cached_list::KeyOf(line));
    }
    DelFile(paths);
}

int64_t DownloadMgr::GetCacheFileSize(const std::vector<std::string>& shortPathArr) const {
    const auto lines = cached_list::ReadLines(cachedHashPath);
    // A group without a readable list counts as 0 bytes.
    return lines ? cached_list::SizeOfPaths(*lines, shortPathArr) : 0;
}

int64_t DownloadMgr::GetAllCacheFileSize() const {
    const auto lines = cached_list::ReadLines(cachedHashPath);
    int64_t total = 0;
    for (const std::string& line : lines.value_or(std::vector<std::string>{})) {
        const HashFields fields = cached_list::SplitFields(line);
        // The size is the second field, so a line with fewer than two fields adds nothing.
        if (fields.size() >= 2) {
            total = cached_list::AddSize(total, cached_list::ByteCount(fields[1]));
        }
    }
    return total;
}

}  // namespace DramSel::CarvoskRuntime
