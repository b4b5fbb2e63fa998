// gamehost: runs the host on an installed package and a data folder.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <optional>
#include <string>

#include "platform/core/Log.h"

int main(int argc, char** argv) {
    CLI::App app{"gamehost: the game host on the platform layer"};
    std::string package_dir, data_dir, device_file, log_level = "info";
    std::optional<long> max_frames;
    std::optional<double> max_seconds;
    bool demo = false;
    app.add_option("--package", package_dir, "installed package folder (read-only)");
    app.add_option("--data", data_dir, "data folder (writable)");
    app.add_option("--device", device_file, "JSON device profile");
    app.add_option("--max-frames", max_frames, "exit 0 after N frames")->check(CLI::PositiveNumber);
    app.add_option("--max-seconds", max_seconds, "exit 0 after S seconds")->check(CLI::PositiveNumber);
    app.add_option("--log-level", log_level, "info, warning, error or none");
    app.add_flag("--demo", demo, "run the self-contained demo");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;
    }
    engine::LogLevel level;
    if (!engine::Log::ParseLevel(log_level, level)) {
        std::fprintf(stderr, "gamehost: unknown log level '%s'\n", log_level.c_str());
        return 2;
    }
    engine::Log::SetLevel(level);
    return 0;
}
