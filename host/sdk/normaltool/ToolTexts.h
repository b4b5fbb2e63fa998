// The facades' own texts.
#pragma once

namespace DRNormalTool {

inline constexpr const char* kNoPermissionState =
    "RequestSinglePermission: the permission answer holds no state";

}  // namespace DRNormalTool
