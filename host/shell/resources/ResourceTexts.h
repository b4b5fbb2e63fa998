// Fixed texts of the asset-bundle and resource managers. Each comment names the log it goes to:
// "engine" is engine::Log, "script" is the binding runtime's logger (engine::LuaLog).
#pragma once

namespace resource_texts {

// script warning, + absolute path
inline constexpr const char* kSyncBundleMissing =
    "loadAssetBundleSync: could not found assetbundle at ";
// engine info, + the caller's path (with LogLoad)
inline constexpr const char* kSyncBundleFromDisk = "**！！ load AssetBundle Sync From Disk: ";
// engine error, + absolute path
inline constexpr const char* kAlreadyLoadingAsync = "Assetbundle already loading async: ";
// engine info, + asset name (with LogLoad)
inline constexpr const char* kSyncAssetFromBundle = "**！！ load Asset Sync From Bundle: ";
// script warning, + path
inline constexpr const char* kSyncNotInManifest =
    "getAssetSync: cound not found assetbundle at manifest: ";
// script warning, + path + asset name (no separator)
inline constexpr const char* kSyncCouldNotLoad = "getAssetSync: cound not load assetbundle : ";
// script warning, + absolute path
inline constexpr const char* kAsyncBundleMissing =
    "_loadAssetBundleAsync: could not found assetbundle: ";
// engine info, + absolute path (with LogLoad)
inline constexpr const char* kAsyncBundleFromFile = "** load AssetBundle Async From File: ";
// script warning, + path
inline constexpr const char* kAsyncNotInManifest =
    "getAssetAsync: cound not found assetbundle at manifest: ";
// script warning, + path
inline constexpr const char* kAsyncCouldNotLoad = "getAssetAsync: counld not load assetbundle: ";
// script warning, + path: the total load of a name the manifest does not list
inline constexpr const char* kTotalNotInManifest =
    "loadAssetBundleTotallyAsync: cound not found assetbundle at manifest: ";
// engine info, + asset name (with LogLoad)
inline constexpr const char* kAsyncAssetFromBundle = "** load Asset Async From Bundle: ";
// script error: kObjectNotFound + asset name + kObjectNotFoundIn + bundle name
inline constexpr const char* kObjectNotFound = "Could not found object: ";
inline constexpr const char* kObjectNotFoundIn = " in assetbundle: ";
// engine warning, "refCount error:{0}" with the path; kRefCountAtZero follows the path and
// precedes the count when the entry stands at 0 or below
inline constexpr const char* kRefCountError = "refCount error:";
inline constexpr const char* kRefCountAtZero = " in count:";
// engine error: a CompatibilityManifest without a manifest was asked
inline constexpr const char* kManifestMissing = "依赖文件读取失败";
// script error, + bundle name: the manifest bundle did not deliver a build manifest, so no bundle
// name is known; Init still calls back so the start-up chain goes on and reports each load
inline constexpr const char* kNoBuildManifest =
    "Init: no build manifest could be read from the manifest bundle ";
// script info: absolute path + kDumpRef + count
inline constexpr const char* kDumpRef = " ref: ";
// script warning
inline constexpr const char* kResourceMgrSingleton = "ResourceMgr is singleton.";
// script error: a caller's callback failed; message + kFailureSeparator + stack trace
inline constexpr const char* kFailureSeparator = "\n";
inline constexpr const char* kUnknownFailure = "unknown exception";

}  // namespace resource_texts
