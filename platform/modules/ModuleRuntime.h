// The code-module runtime: loads shared objects from bytes (an anonymous memory file opened by
// the dynamic loader, so nothing is written to disk), registers the modules built into the
// program, lists every loaded module in load order, and records supplementary metadata blobs.
// Modules are never unloaded. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/modules/CodeModule.h"
#include "platform/modules/ModuleRegistrar.h"

namespace engine {

// A load that failed: bytes the loader refused (its text included), no entry, or an entry that
// failed or named no module.
struct ModuleLoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Results of RegisterMetadata (docs/modules.md).
enum class MetadataResult : int32_t {
    Registered = 0,
    AlreadyRegistered = 1,  // the same bytes again; kept once
    Empty = 2,
};

class ModuleRuntime {
public:
    ModuleRuntime() = delete;

    // Loads the shared object held in the bytes, resolving its undefined symbols against the
    // program, and runs its entry. Throws ModuleLoadError; the bytes' code runs from here on, so
    // the caller checks where they come from first.
    static std::shared_ptr<CodeModule> LoadFromBytes(std::span<const uint8_t> bytes);
    // A module compiled into the program, registered through its entry's body (the program's
    // start-up list). Throws ModuleLoadError as LoadFromBytes does.
    static std::shared_ptr<CodeModule> RegisterBuiltIn(void (*body)(ModuleRegistrar&));
    // Every module, loaded or built in, in the order they came.
    static std::vector<std::shared_ptr<CodeModule>> LoadedModules();

    // Records the bytes as one metadata blob under their MD5.
    static MetadataResult RegisterMetadata(std::span<const uint8_t> bytes);
};

}  // namespace engine
