// The concurrent downloader's three callback kinds: the nominal types of their callback rows.
#pragma once

#include "host/callbacks/CallbackTypes.h"

namespace Velmorant::DownloadTool {

// (success, file, message) once per file of a list.
using SingleFileCallback =
    callbacks::System_Action_bool_Velmorant_DownloadTool_DownloadFileInfo_string;
// (success, message) once per list.
using AllFilesCallback = callbacks::System_Action_bool_string;
// (successCount, failCount, totalCount, doneBytes, totalBytes, speed) every half second.
using ProgressCallback = callbacks::System_Action_int_int_int_long_long_string;

}  // namespace Velmorant::DownloadTool
