/*
 * Turns the command line into GameHostOptions in two stages. CLI11 splits the arguments and checks
 * the device file and log level, while the two run limits arrive as plain text and go through
 * ParseFrames and ParseSeconds afterwards. Those throw OptionError, which ParseOptions catches and
 * turns into exit code 2, so no exception of either kind reaches the caller.
 */
#include "apps/gamehost/GameHostOptions.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace gamehost {
namespace {

// A usage error in the program's own words: CLI11's range checks let NaN through and print
// bounds as raw floating-point limits.
struct OptionError {
    std::string message;
};

long ParseFrames(const std::string& text) {
    constexpr long kMost = std::numeric_limits<long>::max();
    const std::string range = "give a whole number of frames from 1 to " + std::to_string(kMost);
    long frames = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), frames);
    // Tested before the syntax check, so 99999999999999999999 is reported as too large, not as
    // malformed.
    if (error == std::errc::result_out_of_range) {
        throw OptionError{"--max-frames: " + text + " is out of range: " + range};
    }
    // from_chars stops at the first character it cannot use, so the end pointer must be compared
    // too. "1.5" stops at the dot, then reads fully as a double and is called not whole; "12x"
    // fails both readings and is called not a number.
    if (error != std::errc() || end != text.data() + text.size()) {
        double number = 0;
        const auto [end2, error2] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error2 == std::errc() && end2 == text.data() + text.size()) {
            throw OptionError{"--max-frames: " + text + " is not a whole number: " + range};
        }
        throw OptionError{"--max-frames: \"" + text + "\" is not a number"};
    }
    // Zero and negative values such as -3 parse cleanly and are refused only here.
    if (frames < 1) {
        throw OptionError{"--max-frames: " + text + " is out of range: " + range};
    }
    return frames;
}

double ParseSeconds(const std::string& text) {
    const std::string range = "give a finite number of seconds greater than 0";
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // Catches text too large for a double, such as 1e999; a literal "inf" parses without error and
    // is left to the isfinite test below.
    if (error == std::errc::result_out_of_range) {
        throw OptionError{"--max-seconds: " + text + " is out of range: " + range};
    }
    if (error != std::errc() || end != text.data() + text.size()) {
        throw OptionError{"--max-seconds: \"" + text + "\" is not a number"};
    }
    // NaN fails every comparison, so the test is written to let only real positive values by.
    if (!(seconds > 0.0) || !std::isfinite(seconds)) {
        throw OptionError{"--max-seconds: " + text + " is out of range: " + range};
    }
    return seconds;
}

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, GameHostOptions& options) {
    CLI::App app{"gamehost: the game host on the platform layer"};
    // Only level has a default, so the log level is valid even when the option is absent.
    std::string package, data, device, level = "info", frames, seconds;
    app.add_option("--package", package, "installed package folder (read-only)");
    app.add_option("--data", data, "data folder (writable)");
    app.add_option("--device", device, "JSON device profile")->check(CLI::ExistingFile);
    // The option pointer is kept for its count, which tells an absent limit from one given as
    // empty text.
    auto* framesOption = app.add_option("--max-frames", frames, "run N frames, then exit 0 (N from 1)");
    auto* secondsOption = app.add_option("--max-seconds", seconds,
                   "run S seconds, then exit 0 (S finite and above 0)");
    app.add_option("--log-level", level, "lowest level written: info, warning, error or none")
        ->check(CLI::IsMember({"info", "warning", "error", "none"}));
    app.add_flag("--demo", options.demo,
                 "boot the built-in demo package on a fresh data folder and exit");
    app.add_flag("--auto-confirm", options.autoConfirm,
                 "confirm every update-screen dialog and start-up panel once shown, printing it");
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // CallForHelp derives from ParseError, so it must be caught first or --help would end with
        // 2.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Called for the message it prints; CLI11's own exit code is dropped in favour of 2.
        app.exit(e);
        return 2;
    }
    try {
        // Without the option the optional stays empty, which leaves the choice of limit to the
        // caller.
        if (framesOption->count() > 0) {
            options.maxFrames = ParseFrames(frames);
        }
        if (secondsOption->count() > 0) {
            options.maxSeconds = ParseSeconds(seconds);
        }
    } catch (const OptionError& error) {
        std::fprintf(stderr, "gamehost: %s\nRun with --help for more information.\n",
                     error.message.c_str());
        return 2;
    }
    engine::Log::ParseLevel(level, options.logLevel);
    // The demo needs neither folder, since Run fills in both for it.
    if (!options.demo && (package.empty() || data.empty())) {
        std::fprintf(stderr, "gamehost: --package and --data are required (or --demo)\n");
        return 2;
    }
    // The paths are stored only once every check has passed, whereas the two flags were written
    // during parsing.
    options.package = package;
    options.data = data;
    options.device = device;
    return std::nullopt;
}

}  // namespace gamehost
