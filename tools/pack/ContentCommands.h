// The content sub-commands of gamehost-pack: `hashlist` (a group's hash list), `version` (a
// version file) and `cdn` (one group into the content folder a CDN serves).
#pragma once

#include <CLI/CLI.hpp>

#include <memory>

namespace pack {

struct ContentOptions;

// Adds the three sub-commands to the app; Run executes the one that was parsed and returns its
// exit code, or -1 when none was. Throws on failures (the tool's main reports them).
struct ContentCommands {
    CLI::App* hashlist = nullptr;
    CLI::App* version = nullptr;
    CLI::App* cdn = nullptr;
    std::shared_ptr<ContentOptions> options;
    int Run() const;
};
ContentCommands AddContentCommands(CLI::App& app);

}  // namespace pack
