// The fixed texts of the version check: gateway settings, the server-state query and the version
// manager, shared by the code and its tests.
#pragma once

namespace version_texts {

// NetConst.InitGatewayState
inline constexpr const char* kClientConfigName = "ClientConfig";
inline constexpr const char* kInitGatewayState = "InitGatewayState:";
inline constexpr const char* kGatewayStateMissing = "Gatewaystate file not exist.";
inline constexpr const char* kInitGatewayStateFail = "InitGatewayState fail";

// The server-state query
inline constexpr const char* kServerStateQuery = "?cmd=load_server?";
inline constexpr const char* kUndefinedCmd = "Error:Undefined cmd";
inline constexpr const char* kStateKey = "\"state\":";

// VersionMgr
inline constexpr const char* kVersionMgrSingleton = "VersionMgr is singleton.";
// The start line of the check task until the check driver is built.
inline constexpr const char* kCheckUpdateStarted = "VersionMgr.CheckUpdate started";

// The edition settings asset
inline constexpr const char* kEditionSettingPath = "Settings/Edition";
inline constexpr const char* kEditionMissing = "the edition settings asset is missing: ";
inline constexpr const char* kEditionMalformed = "the edition settings asset is malformed: ";

}  // namespace version_texts
