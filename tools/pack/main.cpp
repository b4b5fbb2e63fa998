// gamehost-pack: makes content for the host. Sub-commands:
//   bundle FOLDER OUT [--name NAME] [--deps A,B]   packs a folder of assets into a bundle file
//   bundle --manifest OUT BUNDLE...                 writes the manifest bundle "dependencies"
//   scripts, config                                 see ScriptPackCommands.h
//   hashlist, version, cdn                          see ContentCommands.h
//   movie                                           see MovieCommand.h
#include <CLI/CLI.hpp>

#include <iostream>

#include "platform/assets/BundlePacker.h"
#include "tools/pack/ContentCommands.h"
#include "tools/pack/MovieCommand.h"
#include "tools/pack/ScriptPackCommands.h"

namespace {

// Turns a command line into one content-packing job and a process exit code. main registers the
// sub-commands, parses once, then offers the run to each command group in turn; the bundle command
// is handled here, either packing a folder or writing a manifest over existing bundle files. Exit
// code 2 means wrong usage, 1 an exception caught while a command ran, and 0 a finished bundle
// job.
int RunBundle(const std::vector<std::string>& inputs, const std::string& manifestOut,
              const std::string& name, const std::vector<std::string>& deps, bool haveDeps) {
    // Manifest mode takes over the positional inputs: with --manifest OUT A B, inputs holds A and
    // B, both bundle files. The name and deps arguments are ignored here.
    if (!manifestOut.empty()) {
        if (inputs.empty()) {
            std::cerr << "gamehost-pack bundle --manifest: no bundle files given\n";
            return 2;
        }
        engine::WriteManifestBundle(manifestOut, inputs);
        std::cout << "wrote manifest of " << inputs.size() << " bundles to " << manifestOut << "\n";
        return 0;
    }
    if (inputs.size() != 2) {
        std::cerr << "gamehost-pack bundle: give FOLDER and OUT\n";
        return 2;
    }
    engine::BundlePackOptions options;
    // An empty name leaves options.name at its default rather than overwriting it.
    if (!name.empty()) {
        options.name = name;
    }
    // Tested by the option's presence, not by an empty list, so without --deps the options keep
    // their default dependencies.
    if (haveDeps) {
        options.dependencies = deps;
    }
    const auto listing = engine::PackBundleFolder(inputs[0], inputs[1], options);
    std::cout << "wrote bundle " << listing.name << " (" << listing.assets.size() << " assets) to "
              << inputs[1] << "\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"gamehost-pack: content tool of the game host"};
    app.require_subcommand(1);

    auto* bundle = app.add_subcommand("bundle",
                                      "pack a folder into an asset bundle, or write "
                                      "the build manifest of a set of bundles");
    // CLI11 keeps references to these variables and fills them while parsing, so they must outlive
    // the parse and hold nothing useful before it.
    std::vector<std::string> inputs;
    std::string manifestOut;
    std::string name;
    std::vector<std::string> deps;
    bundle->add_option("inputs", inputs, "FOLDER OUT, or with --manifest the bundle files");
    bundle->add_option("--manifest", manifestOut, "write the manifest bundle to this file");
    bundle->add_option("--name", name, "bundle name (needed when the folder has no bundle.json)");
    auto* depsOption =
        bundle->add_option("--deps", deps, "direct dependencies, comma-separated")->delimiter(',');

    const auto scriptCommands = pack::AddScriptPackCommands(app);
    const auto contentCommands = pack::AddContentCommands(app);
    const auto movieCommand = pack::AddMovieCommand(app);

    // On a parse error or a help request this macro returns from main with CLI11's own exit code.
    CLI11_PARSE(app, argc, argv);
    try {
        // Run gives -1 when its sub-command was not the one parsed, so 0 must count as handled
        // too.
        if (const int code = scriptCommands.Run(); code >= 0) {
            return code;
        }
        if (const int code = contentCommands.Run(); code >= 0) {
            return code;
        }
        if (const int code = movieCommand.Run(); code >= 0) {
            return code;
        }
        if (bundle->parsed()) {
            return RunBundle(inputs, manifestOut, name, deps, depsOption->count() > 0);
        }
    } catch (const std::exception& error) {
        std::cerr << "gamehost-pack: " << error.what() << "\n";
        return 1;
    }
    return 2;
}
