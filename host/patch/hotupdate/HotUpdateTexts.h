// Fixed log and error texts of the hot-update module loading, and our own refusal texts.
#pragma once

namespace KVRS::HotUpdate::texts {

inline constexpr const char* kHotfixWithIo = "load hotfix dll with io:";
inline constexpr const char* kPatchWithIo = "load patch dll with io:";
inline constexpr const char* kHotfixWithRequest = "load hotfix dll with request:";
inline constexpr const char* kPatchWithRequest = "load patch dll with request:";
inline constexpr const char* kHotfixErr = "load hotfix dll err:";
inline constexpr const char* kPatchErr = "load patch dll err:";
// "LoadAssembly:{0}. ret:{1}" with the path and the module's name.
inline constexpr const char* kLoadAssembly = "LoadAssembly:{0}. ret:{1}";
// With the metadata runtime's result code.
inline constexpr const char* kLoadMetadata = "LoadMetadataForAOTAssembly ret:{0}";
inline constexpr const char* kLoadMetadataPath = "LoadMetadataForAOTAssembly:{0}. ret:{1}";
// "Cannot LoadAssembly:" + path + ". ret:" + name
inline constexpr const char* kCannotLoadAssembly = "Cannot LoadAssembly:";
inline constexpr const char* kCannotLoadAssemblyRet = ". ret:";

// Why a module path is not loaded (each followed by the path).
inline constexpr const char* kRefusedSource =
    "only modules of the data directory's AssetBundles folder or of the installed package are "
    "loaded, not ";
inline constexpr const char* kOutsideBundles =
    "a module of the data directory must lie in its AssetBundles folder: ";
inline constexpr const char* kNoHashLine =
    "the module has no line in its group's cached hash list: ";
inline constexpr const char* kMd5Mismatch =
    "the module's MD5 differs from its line in its group's cached hash list: ";
inline constexpr const char* kNotAnImplementation =
    "a type registered as KVRS.HotUpdate.IOnDllLoaded does not implement it: ";

}  // namespace KVRS::HotUpdate::texts
