// The names of the process checkpoints (engine::Checkpoint) and what a process killed at each has
// done; docs/checkpoints.md holds the same table. A test that kills at a name quotes it from here.
#pragma once

#include <string_view>

namespace engine::checkpoint {

// The platform's file writes (WriteFileAtomically, the HTTP client's file sink, the hash-list
// append writer).
inline constexpr std::string_view kFilePartial = "file.partial";
inline constexpr std::string_view kFileBeforeReplace = "file.before-replace";
inline constexpr std::string_view kFileAfterReplace = "file.after-replace";
inline constexpr std::string_view kFileAfterAppend = "file.after-append";
// The update road.
inline constexpr std::string_view kCheckAfterListFetch = "check.after-list-fetch";
inline constexpr std::string_view kCheckAfterDeletes = "check.after-deletes";
inline constexpr std::string_view kDownloadAfterVerify = "download.after-verify";
inline constexpr std::string_view kDownloadAfterPlace = "download.after-place";
inline constexpr std::string_view kDownloadAfterRecord = "download.after-record";
inline constexpr std::string_view kGroupBeforeVersion = "group.before-version";
inline constexpr std::string_view kBgLibraryPlaced = "bg.library-placed";
inline constexpr std::string_view kBgBeforeEnd = "bg.before-end";
inline constexpr std::string_view kRepairAfterPlace = "repair.after-place";
inline constexpr std::string_view kStep3AfterUpdate = "step3.after-update";
inline constexpr std::string_view kStep3BeforeGatewayState = "step3.before-gateway-state";
inline constexpr std::string_view kStep3AfterGatewayState = "step3.after-gateway-state";
inline constexpr std::string_view kMoveAfterGroupList = "move.after-group-list";

struct Description {
    std::string_view name;
    bool platform;  // in the platform's file writes (passed by every writer), not on the road
    std::string_view meaning;
};

inline constexpr Description kAll[] = {
    {kFilePartial, true, "part of a file's bytes are on disk (temporary or download file)"},
    {kFileBeforeReplace, true, "the temporary file is complete and flushed, not yet renamed"},
    {kFileAfterReplace, true, "the temporary file was renamed over the final path"},
    {kFileAfterAppend, true, "a line was appended to a cached hash list and flushed"},
    {kCheckAfterListFetch, false, "a group check received its server list, nothing compared yet"},
    {kCheckAfterDeletes, false,
     "a group check deleted its stale cached files, the cached list not yet rewritten"},
    {kDownloadAfterVerify, false, "a downloaded file's MD5 matched, the file not yet in place"},
    {kDownloadAfterPlace, false, "a downloaded file is at its final path, its line not appended"},
    {kDownloadAfterRecord, false,
     "a downloaded file's line was appended, the file still in the update list"},
    {kGroupBeforeVersion, false, "a group's update list emptied, its version file not written"},
    {kBgLibraryPlaced, false,
     "the background library moved a verified file into place, not yet reported"},
    {kBgBeforeEnd, false, "the background run reported every file, its end not yet handled"},
    {kRepairAfterPlace, false, "a repaired file is at its final path"},
    {kStep3AfterUpdate, false, "start-up step 3 finished the update, \"dependencies\" unchecked"},
    {kStep3BeforeGatewayState, false, "\"version-s.txt\" is about to be written"},
    {kStep3AfterGatewayState, false, "\"version-s.txt\" was written"},
    {kMoveAfterGroupList, false,
     "the move at wake wrote a group's cached list, the default group's not yet rewritten"},
};

}  // namespace engine::checkpoint
