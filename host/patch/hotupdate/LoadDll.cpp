/*
 * Loads hotfix modules as code and patch modules as metadata, from a path or from bytes. A path is
 * first classified by CheckedSource; its bytes then come from ReadChecked or, in the step-wise
 * routine, possibly from a web request, and go to ModuleRuntime. Hotfix modules pass on to
 * OnDllLoaded, which creates and calls their IOnDllLoaded implementations and records them in
 * DLLLoaderDic, so that a recorded module is not announced again. Patch modules end with their
 * result code in the log.
 */
#include "host/patch/hotupdate/LoadDll.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/patch/hotupdate/HotUpdateTexts.h"
#include "host/patch/hotupdate/ModuleSource.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "platform/modules/ModuleRuntime.h"
#include "platform/net/WebRequest.h"

namespace KVRS::HotUpdate {
namespace {

enum class Kind { Hotfix, Patch };

struct KindTexts {
    const char* withIo;
    const char* withRequest;
    const char* err;
};

KindTexts TextsOf(Kind kind) {
    return kind == Kind::Hotfix
               ? KindTexts{texts::kHotfixWithIo, texts::kHotfixWithRequest, texts::kHotfixErr}
               : KindTexts{texts::kPatchWithIo, texts::kPatchWithRequest, texts::kPatchErr};
}

// "{0}" and "{1}" replaced, as the fixed texts are written.
std::string Format(std::string text, const std::string& first, const std::string& second = {}) {
    // Replaces the first occurrence only and ignores a missing mark, so a text with just "{0}" can
    // leave out the second value.
    const auto replace = [&text](const std::string& mark, const std::string& value) {
        const size_t at = text.find(mark);
        if (at != std::string::npos) {
            text.replace(at, mark.size(), value);
        }
    };
    replace("{0}", first);
    replace("{1}", second);
    return text;
}

std::vector<uint8_t> ReadFile(const std::string& path, const char* err) {
    std::error_code error;
    // With an error code, a failed lookup gives false instead of a filesystem exception, so it too
    // ends as a HotUpdateError.
    if (!std::filesystem::is_regular_file(path, error)) {
        throw HotUpdateError(err + std::string("Could not find file '") + path + "'.");
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (in.bad()) {
        throw HotUpdateError(err + std::string("Could not read file '") + path + "'.");
    }
    return bytes;
}

// The source of a path, or the refusal raised with the kind's error prefix.
ModuleSource CheckedSource(const std::string& path, const char* err) {
    ModuleSource source = ModuleSource::Classify(path);
    if (source.root() == ModuleSource::Root::None) {
        throw HotUpdateError(err + (texts::kRefusedSource + path));
    }
    return source;
}

// Reads a checked file and applies the MD5 rule to a data-directory module.
std::vector<uint8_t> ReadChecked(const ModuleSource& source, const std::string& path,
                                 const char* err) {
    std::vector<uint8_t> bytes = ReadFile(source.file(), err);
    // The check runs on the very bytes that are returned, so what was compared is what gets
    // loaded; reading the file again afterwards would break that.
    if (std::optional<std::string> reason = source.CheckBytes(bytes, path)) {
        throw HotUpdateError(err + *reason);
    }
    return bytes;
}

void LoadBytes(Kind kind, std::span<const uint8_t> bytes) {
    if (kind == Kind::Hotfix) {
        LoadDll::LoadRuntime(bytes);
    } else {
        LoadDll::LoadAOT(bytes);
    }
}

// A coroutine, so the path is taken by value: the frame must own it across the yields, when the
// caller's string may be gone.
engine::Routine LoadByPath(std::string path, Kind kind) {
    const KindTexts text = TextsOf(kind);
    const ModuleSource source = CheckedSource(path, text.err);
    // The MD5 rule is applied in ReadChecked alone, so a data-directory module must take this
    // branch on every platform.
    if (source.root() == ModuleSource::Root::DataDirectory || LoadDll::CanUseIO()) {
        engine::Log::Info(text.withIo + path);
        LoadBytes(kind, ReadChecked(source, path, text.err));
        co_return;
    }
    // The installed package, through the platform's web request, which reads a local path.
    engine::Log::Info(text.withRequest + path);
    std::shared_ptr<engine::WebRequest> request = engine::WebRequest::Get(source.file());
    request->Send();
    // Each step polls once and hands control back, so the wait does not block the thread.
    while (!request->isDone()) {
        co_yield nullptr;
    }
    if (!request->result().succeeded()) {
        throw HotUpdateError(text.err + request->error());
    }
    LoadBytes(kind, request->data());
}

std::string ToLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

engine::Routine LoadDll::LoadRuntimeByPath(std::string path) {
    return LoadByPath(std::move(path), Kind::Hotfix);
}

engine::Routine LoadDll::LoadAOTByPath(std::string path) {
    return LoadByPath(std::move(path), Kind::Patch);
}

void LoadDll::LoadRuntime(std::span<const uint8_t> dllBytes) {
    OnDllLoaded(engine::ModuleRuntime::LoadFromBytes(dllBytes));
}

void LoadDll::LoadRuntime(const std::string& assemblyPath) {
    const ModuleSource source = CheckedSource(assemblyPath, texts::kHotfixErr);
    const std::vector<uint8_t> bytes = ReadChecked(source, assemblyPath, texts::kHotfixErr);
    Module module = engine::ModuleRuntime::LoadFromBytes(bytes);
    // Logged before the announcement, so the line is present even when an implementation throws.
    engine::Log::Info(Format(texts::kLoadAssembly, assemblyPath, module->name()));
    OnDllLoaded(module);
}

void LoadDll::LoadAssembly(const std::string& assemblyPath) {
    LoadRuntime(assemblyPath);
}

void LoadDll::LoadAssembly(const std::vector<std::string>& assemblyPaths) {
    // Loads in the order given; the first failure throws, leaving earlier modules loaded and later
    // ones untouched.
    for (const std::string& path : assemblyPaths) {
        LoadRuntime(path);
    }
}

void LoadDll::LoadAOT(std::span<const uint8_t> dllBytes) {
    // The result code is logged, neither returned nor turned into an error.
    const auto result = engine::ModuleRuntime::RegisterMetadata(dllBytes);
    engine::Log::Info(Format(texts::kLoadMetadata, std::to_string(static_cast<int32_t>(result))));
}

void LoadDll::LoadAOT(const std::string& aotPath) {
    const ModuleSource source = CheckedSource(aotPath, texts::kPatchErr);
    const std::vector<uint8_t> bytes = ReadChecked(source, aotPath, texts::kPatchErr);
    const auto result = engine::ModuleRuntime::RegisterMetadata(bytes);
    engine::Log::Info(
        Format(texts::kLoadMetadataPath, aotPath, std::to_string(static_cast<int32_t>(result))));
}

void LoadDll::LoadAOT(const std::vector<std::string>& aotPaths) {
    for (const std::string& path : aotPaths) {
        LoadAOT(path);
    }
}

void LoadDll::LoadEditorOnly(const std::string& assemblyPath) {
    std::string name = std::filesystem::path(assemblyPath).stem().string();
    // stem() drops one extension: "Game.dll" gives "Game", but "Game.dll.bytes" gives "Game.dll"
    // and needs this second cut.
    if (name.ends_with(".dll")) {
        name.resize(name.size() - 4);
    }
    const std::string wanted = ToLower(name);
    // The first module whose name matches wins. One already recorded is still logged, but
    // OnDllLoaded then returns at once.
    for (const auto& module : engine::ModuleRuntime::LoadedModules()) {
        if (ToLower(module->name()) == wanted) {
            engine::Log::Info(Format(texts::kLoadAssembly, assemblyPath, module->name()));
            OnDllLoaded(module);
            return;
        }
    }
    engine::Log::Error(texts::kCannotLoadAssembly + assemblyPath + texts::kCannotLoadAssemblyRet +
                       name);
}

void LoadDll::OnDllLoaded(const Module& module) {
    if (!module) {
        throw engine::NullReferenceError();
    }
    // The map compares the shared pointers, not names, so two module objects with one name count
    // as two.
    if (DLLLoaderDic.contains(module)) {
        return;
    }
    // All instances are created before the first call, so a type that cannot be used fails before
    // any implementation has run.
    std::vector<std::shared_ptr<IOnDllLoaded>> instances;
    for (const engine::ModuleType* type : GetAllTypesDerivedFrom<IOnDllLoaded>(module)) {
        if (type->isAbstract()) {
            continue;
        }
        // Types are matched by registered name, so the cast confirms that the object really
        // implements the interface.
        auto instance = std::dynamic_pointer_cast<IOnDllLoaded>(type->CreateInstance());
        if (!instance) {
            throw HotUpdateError(texts::kNotAnImplementation + type->fullName());
        }
        instances.push_back(std::move(instance));
    }
    for (const auto& instance : instances) {
        instance->OnDllLoaded();
    }
    // Recording comes last: after an error, a repeated call creates new instances and calls them
    // from the start, including those that had succeeded. Once recorded, the map keeps the module
    // and its instances alive.
    DLLLoaderDic.emplace(module, std::move(instances));
}

ModuleTypes LoadDll::GetAllTypesDerivedFrom(const Module& module, const std::string& typeFullName) {
    ModuleTypes derived;
    for (const engine::ModuleType* type : GetAllAssemblyTypes(module)) {
        // Abstract types can be in the result too, which is why OnDllLoaded filters them out.
        if (type->IsAssignableTo(typeFullName)) {
            derived.push_back(type);
        }
    }
    return derived;
}

ModuleTypes LoadDll::GetAllAssemblyTypes(const Module& module) {
    // The runtime lists what the module registered, which cannot fail once it has loaded; a
    // missing module has none.
    ModuleTypes types;
    if (module) {
        for (const engine::ModuleType& type : module->types()) {
            // The pointers refer to the module's own type objects, so callers must keep the module
            // alive while using them.
            types.push_back(&type);
        }
    }
    return types;
}

bool LoadDll::CanUseIO() {
    // LoadByPath asks this for package files only; where it is false, they are fetched by web
    // request.
    return engine::DeviceProfile::current().platform == engine::RuntimePlatform::IPhonePlayer;
}

}  // namespace KVRS::HotUpdate
