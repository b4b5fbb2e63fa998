// Loads code modules: hotfix modules as code, announced through their IOnDllLoaded
// implementations, and patch modules as supplementary metadata blobs. By-path loads are
// step-wise routines for the command queue. Every path is checked first (ModuleSource): only
// the data directory's "AssetBundles" folder, with the MD5 of the group's cached hash-list line,
// and the installed package are trusted; anything else fails before a byte is read or fetched.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/patch/hotupdate/IOnDllLoaded.h"
#include "platform/core/Routine.h"
#include "platform/modules/CodeModule.h"

namespace KVRS::HotUpdate {

// A module load that failed: refused path, failed read or request, MD5 rule. The text starts
// with "load hotfix dll err:" or "load patch dll err:" for the by-path routines.
struct HotUpdateError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Module = std::shared_ptr<const engine::CodeModule>;
using ModuleTypes = std::vector<const engine::ModuleType*>;

class LoadDll {
public:
    LoadDll() = delete;

    // A module announced, with the instances made for it; it only grows.
    static inline std::map<Module, std::vector<std::shared_ptr<IOnDllLoaded>>> DLLLoaderDic;

    // Loading by path as one command: a data-directory file (or, when CanUseIO, a package file)
    // is read and loaded within the first step; a package file is otherwise fetched by a web
    // request and loaded in the step that sees it done. A failure ends the routine with its
    // error (raised by the step after the routine has marked itself ended).
    static engine::Routine LoadRuntimeByPath(std::string path);
    static engine::Routine LoadAOTByPath(std::string path);

    // Loads the bytes as a module and announces it; the bytes run, so the caller has checked
    // where they come from (the by-path forms do). Throws engine::ModuleLoadError, or what an
    // implementation throws.
    static void LoadRuntime(std::span<const uint8_t> dllBytes);
    // The file at a checked path; logs "LoadAssembly:{0}. ret:{1}". Throws HotUpdateError for a
    // refused path, a failed read or the MD5 rule.
    static void LoadRuntime(const std::string& assemblyPath);
    static void LoadAssembly(const std::string& assemblyPath);
    static void LoadAssembly(const std::vector<std::string>& assemblyPaths);

    // Registers the bytes as supplementary metadata; logs "LoadMetadataForAOTAssembly ret:{0}".
    static void LoadAOT(std::span<const uint8_t> dllBytes);
    // The file at a checked path; logs "LoadMetadataForAOTAssembly:{0}. ret:{1}".
    static void LoadAOT(const std::string& aotPath);
    static void LoadAOT(const std::vector<std::string>& aotPaths);

    // Announces the module of the process named after the file (case ignored), one loaded by
    // other means; logs "Cannot LoadAssembly:" + path + ". ret:" + name when there is none.
    static void LoadEditorOnly(const std::string& assemblyPath);

    // Creates every concrete IOnDllLoaded implementation of the module in the order listed, then
    // calls each once; records the module. An announced module is left alone. An error stops
    // the remaining calls, leaves the module unrecorded and passes on.
    static void OnDllLoaded(const Module& module);

    // The module's types that a variable of T (T::kTypeFullName) can hold.
    template <class T>
    static ModuleTypes GetAllTypesDerivedFrom(const Module& module) {
        return GetAllTypesDerivedFrom(module, T::kTypeFullName);
    }
    static ModuleTypes GetAllTypesDerivedFrom(const Module& module,
                                              const std::string& typeFullName);
    // None when listing fails.
    static ModuleTypes GetAllAssemblyTypes(const Module& module);

    // Running on iOS, where every module path is read through the file system.
    static bool CanUseIO();
};

}  // namespace KVRS::HotUpdate
