// The scripts' permission states and requests through the device-tool library (a road of its
// own beside PermissionMgr). The states of GetState and GetStateArr come back before the call
// returns; request answers come later, on the library's thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/sdk/devicetool/DrToolEvent.h"
#include "host/sdk/devicetool/DrToolType.h"

namespace DRNormalTool {

class PermissionTool {
public:
    PermissionTool() = delete;

    // Copied from ToolsPermission; the scripts may change them.
    static inline std::string Notification = DRToolCore::ToolsPermission::Notification;
    static inline std::string Camera = DRToolCore::ToolsPermission::Camera;
    static inline std::string MIC = DRToolCore::ToolsPermission::MIC;
    static inline std::string Photo = DRToolCore::ToolsPermission::Photo;
    static inline int32_t StateDenied = DRToolCore::ToolsPermission::PERMISSION_DENIED;
    static inline int32_t StateGranted = DRToolCore::ToolsPermission::PERMISSION_GRANTED;

    static void GetState(const std::string& permissionName,
                         DRToolCore::PermissionStateDelegate callback);
    // One state per name, in order, then the callback with the names and the states.
    static void GetStateArr(const std::vector<std::string>& permissionArr,
                            DRToolCore::RequestPermissionDelegate callback);
    // The callback gets the answer's first state; an answer without one is logged as an error
    // and calls nothing.
    static void RequestSinglePermission(const std::string& permissionName,
                                        DRToolCore::PermissionStateDelegate callback);
    static void RequestMultiPermission(const std::vector<std::string>& permissionNameArr,
                                       DRToolCore::RequestPermissionDelegate callback);
};

}  // namespace DRNormalTool
