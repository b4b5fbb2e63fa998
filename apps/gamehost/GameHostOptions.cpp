#include "apps/gamehost/GameHostOptions.h"

#include <CLI/CLI.hpp>

namespace gamehost {

std::optional<int> ParseOptions(int argc, char** argv, GameHostOptions& options) {
    CLI::App app{"gamehost: the game host on the platform layer"};
    std::string package, data, device, level = "info";
    app.add_option("--package", package, "installed package folder (read-only)");
    app.add_option("--data", data, "data folder (writable)");
    app.add_option("--device", device, "JSON device profile")->check(CLI::ExistingFile);
    app.add_option("--max-frames", options.maxFrames, "run N frames, then exit 0")
        ->check(CLI::PositiveNumber);
    app.add_option("--max-seconds", options.maxSeconds, "run S seconds, then exit 0")
        ->check(CLI::PositiveNumber);
    app.add_option("--log-level", level, "lowest level written: info, warning, error or none")
        ->check(CLI::IsMember({"info", "warning", "error", "none"}));
    app.add_flag("--demo", options.demo,
                 "boot the built-in demo package on a fresh data folder and exit");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }
    engine::Log::ParseLevel(level, options.logLevel);
    if (!options.demo && (package.empty() || data.empty())) {
        std::fprintf(stderr, "gamehost: --package and --data are required (or --demo)\n");
        return 2;
    }
    options.package = package;
    options.data = data;
    options.device = device;
    return std::nullopt;
}

}  // namespace gamehost
