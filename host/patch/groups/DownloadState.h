// The state of a resource group and of one of its files during the check and the downloads.
#pragma once

namespace DramSel::CarvoskRuntime {

enum class DownloadState : int {
    None = 0,           // group: before its first check; file: not in the update list
    Checking = 1,       // group: the check runs
    CheckToUpdate = 2,  // group: the lists are ready; file: listed for download
    CheckOver = 3,      // group: nothing to check, or the version ruled out a file check
    CheckFailure = 4,   // group: the check failed (errorCode tells why)
    Updating = 5,       // downloads run / the file is being downloaded
    UpdateSuccess = 6,
    UpdateFailure = 7,
};

}  // namespace DramSel::CarvoskRuntime
