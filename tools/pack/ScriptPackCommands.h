// The `scripts` and `config` sub-commands of gamehost-pack: the enciphered script bundle and
// config-data files of precompiled prototypes.
#pragma once

#include <CLI/CLI.hpp>

#include <memory>

namespace pack {

struct ScriptsOptions;
struct ConfigOptions;

// Adds both sub-commands to the app; Run executes the one that was parsed and returns its exit
// code, or -1 when neither was. Throws on failures (the tool's main reports them).
struct ScriptPackCommands {
    CLI::App* scripts = nullptr;
    CLI::App* config = nullptr;
    std::shared_ptr<ScriptsOptions> scriptsOptions;
    std::shared_ptr<ConfigOptions> configOptions;
    int Run() const;
};
ScriptPackCommands AddScriptPackCommands(CLI::App& app);

}  // namespace pack
