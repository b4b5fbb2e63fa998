// The program's command line: what it runs on and for how long.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Log.h"

namespace gamehost {

struct GameHostOptions {
    std::filesystem::path package;
    std::filesystem::path data;
    std::filesystem::path device;
    std::optional<long> maxFrames;
    std::optional<double> maxSeconds;
    engine::LogLevel logLevel = engine::LogLevel::Info;
    bool demo = false;
    // Press the confirm button of each update-screen dialog and start-up panel once shown.
    bool autoConfirm = false;
};

// Parses the command line. Returns the exit code to leave with (0 for --help, 2 for a usage
// error, with the message printed) or nothing when the program should run.
std::optional<int> ParseOptions(int argc, char** argv, GameHostOptions& options);

}  // namespace gamehost
