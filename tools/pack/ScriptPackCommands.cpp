/*
 * Provides two packing sub-commands: one bundles Lua scripts and enciphers the bundle, the other
 * joins stripped bytecode dumps into one config-data file. AddScriptPackCommands registers both
 * and binds the parser to two shared option blocks; after parsing, Run hands the matching block to
 * RunScripts or RunConfig. RunScripts goes from files to asset names, to a plain temporary bundle,
 * to the enciphered output. RunConfig checks every dump and removes its framing before it writes
 * anything. Failures are thrown.
 */
#include "tools/pack/ScriptPackCommands.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <span>

#include "host/shell/scripthost/ConfigSliceSplitter.h"
#include "host/shell/scripthost/LuaBytecodeVerifier.h"
#include "host/shell/scripthost/LuaConfDataReader.h"
#include "host/shell/scripthost/ScriptBundleKey.h"
#include "platform/assets/BundlePacker.h"
#include "platform/assets/TextFile.h"
#include "tools/pack/ScriptCipher.h"

namespace fs = std::filesystem;

namespace pack {

struct ScriptsOptions {
    std::string folder;
    std::string out;
    std::string keyFile;
    std::string trailer;
    // The default folder is fixed at build time. RunScripts passes over an empty value or a path
    // that is not a folder, so the runtime's scripts are optional.
    std::string runtime = GAMEHOST_LUA_RUNTIME_DIR;
    int set = 64;
};

struct ConfigOptions {
    std::string out;
    std::vector<std::string> inputs;
};

namespace {

// The platform's whole-file reader and crash-safe writer (temporary file beside the target,
// flushed and renamed over it), so a failed run leaves no half file and no stray temporary.
std::vector<uint8_t> ReadFile(const fs::path& path) {
    return engine::ReadFileBytes(path.string());
}

void WriteFileAtomically(const fs::path& path, const std::vector<uint8_t>& bytes) {
    engine::WriteFileAtomically(path.string(), std::span<const uint8_t>(bytes));
}

// The asset name the script host's module-name mapping gives a script at this relative path:
// every ".lua" removed, dots to slashes, lower case, ".lua.bytes" (the folder keeps its case).
std::string AssetName(const std::string& platformFolder, std::string relative) {
    // Runs before the dots are replaced, since ".lua" would otherwise become "/lua" and no longer
    // be found. "UI/Main.View.lua" turns into "UI/Main.View", then "UI/Main/View", then
    // "ui/main/view", and gets the folder in front and ".lua.bytes" behind. The search restarts
    // from the beginning each time, so a ".lua" formed by an erasure goes too.
    for (size_t at; (at = relative.find(".lua")) != std::string::npos;) {
        relative.erase(at, 4);
    }
    std::replace(relative.begin(), relative.end(), '.', '/');
    std::transform(relative.begin(), relative.end(), relative.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return platformFolder + relative + ".lua.bytes";
}

// Every .lua file below `root`, by relative path in sorted order.
std::vector<std::pair<std::string, fs::path>> LuaFiles(const fs::path& root) {
    std::vector<std::pair<std::string, fs::path>> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // The comparison is case-sensitive, so "A.LUA" is not picked up.
        if (!entry.is_regular_file() || entry.path().extension() != ".lua") {
            continue;
        }
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        files.emplace_back(relative, entry.path());
    }
    // A directory walk has no fixed order; sorting by relative path keeps the order of scripts in
    // the bundle the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

int RunScripts(const ScriptsOptions& options) {
    // Loaded before any script, so a key file that is not JSON stops the run before anything is
    // written.
    const auto key =
        Morvandel::ScriptBundleKey::FromJson(nlohmann::json::parse(ReadFile(options.keyFile)));
    const std::string platformFolder =
        options.set == 32 ? "assets/luabuilds/Android/normal/" : "assets/luabuilds/Android/arm64/";
    engine::BundleListing listing;
    listing.name = "scripts" + std::to_string(options.set);
    // Runs parallel to listing.assets: entry i holds the bytes of asset i, so the two must grow
    // together, as add does.
    std::vector<std::vector<uint8_t>> contents;
    std::map<std::string, std::string> seen;  // asset name -> source, to refuse collisions
    auto add = [&](const std::pair<std::string, fs::path>& file) {
        const std::string name = AssetName(platformFolder, file.first);
        // On a taken name emplace keeps the old entry, so it->second is the earlier source.
        // "a.b.lua" and "a/b.lua" collide this way, both becoming "a/b".
        if (auto [it, fresh] = seen.emplace(name, file.second.string()); !fresh) {
            throw std::runtime_error(file.second.string() + " and " + it->second +
                                     " map to the same script " + name);
        }
        listing.assets.push_back({name, "text", name});
        contents.push_back(ReadFile(file.second));
    };
    size_t runtimeCount = 0;
    if (!options.runtime.empty() && fs::is_directory(options.runtime)) {
        // Runtime scripts go in first and share the collision check, so a script in the user's
        // folder cannot replace one of them: the same name is an error.
        for (const auto& file : LuaFiles(options.runtime)) {
            add(file);
            ++runtimeCount;
        }
    }
    for (const auto& file : LuaFiles(options.folder)) {
        add(file);
    }
    // WriteBundle takes a path, so the plain bundle goes through a file beside the output, which
    // is read back and removed before enciphering.
    const fs::path plain = options.out + ".plain.tmp";
    engine::WriteBundle(plain.string(), listing, contents);
    std::vector<uint8_t> body = ReadFile(plain);
    fs::remove(plain);
    std::vector<uint8_t> trailer;
    // Without a trailer file the vector stays empty, and the output still ends with a trailer
    // length, of zero.
    if (!options.trailer.empty()) {
        trailer = ReadFile(options.trailer);
    }
    WriteFileAtomically(options.out, EncipherScriptBundle(body, trailer, key));
    std::cout << "wrote script bundle " << listing.name << " (" << listing.assets.size()
              << " scripts, " << runtimeCount << " of the runtime; trailer " << trailer.size()
              << " bytes) to " << options.out << "\n";
    return 0;
}

// Appends the prototypes of each dump to one buffer in the order of the inputs and reports where
// each slice landed. The file is written after the loop, so one refused dump means no output at
// all.
int RunConfig(const ConfigOptions& options) {
    const auto& header = LuaConfDataReader::Header_64;
    std::vector<uint8_t> out;
    std::vector<std::pair<size_t, size_t>> slices;
    for (const auto& input : options.inputs) {
        // The size test below has to come first, as the conditions after it index into the dump.
        // Only the first four header bytes are compared, because byte 4 holds flags and is tested
        // by bit.
        const auto dump = ReadFile(input);
        // A stripped dump: header (no chunk name), prototypes, end byte.
        if (dump.size() < header.size() + 1 ||
            !std::equal(header.begin(), header.begin() + 4, dump.begin()) ||
            (dump[4] & 0x02) == 0 || dump.back() != 0) {
            throw std::runtime_error(input + " is not a stripped bytecode dump (luajit -b -s)");
        }
        // Drops the header and the closing zero byte; the size test above keeps this length from
        // wrapping. The span points into dump and is valid for this pass only.
        const std::span<const uint8_t> protos(dump.data() + header.size(),
                                              dump.size() - header.size() - 1);
        // Refuses what the host would refuse: the same split and the same bytecode check.
        const ConfigSlice::ParsedSlice parsed = ConfigSlice::ParsePrototypes(protos, true);
        // Bit 0x08 of the flags is LuaJIT's mark for two-slot frames, which changes the bytecode's
        // frame layout, so the verifier is told which one this dump uses.
        ConfigSlice::VerifyPrototypes(protos, parsed, (dump[4] & 0x08) != 0);
        // Must come before the insert, while out.size() is still the slice's start. Dumps with 100
        // and 40 bytes of prototypes give offset 0, size 100 and offset 100, size 40.
        slices.emplace_back(out.size(), protos.size());
        out.insert(out.end(), protos.begin(), protos.end());
    }
    WriteFileAtomically(options.out, out);
    // Each input adds one slice or throws, so the indexes match. The slices are joined without
    // separators or a table, so these printed lines are where their bounds are reported.
    for (size_t i = 0; i < slices.size(); ++i) {
        std::cout << options.inputs[i] << " " << slices[i].first << " " << slices[i].second << "\n";
    }
    return 0;
}

}  // namespace

ScriptPackCommands AddScriptPackCommands(CLI::App& app) {
    // The parser keeps references to these fields and fills them after this function has returned.
    // The returned struct shares ownership, so it must live until parsing and Run are done.
    auto scriptsOptions = std::make_shared<ScriptsOptions>();
    auto configOptions = std::make_shared<ConfigOptions>();
    ScriptPackCommands commands;
    commands.scripts = app.add_subcommand(
        "scripts",
        "pack a folder of Lua scripts (and the runtime's own) into the enciphered "
        "script bundle");
    commands.scripts->add_option("folder", scriptsOptions->folder, "folder of .lua scripts")
        ->required()
        ->check(CLI::ExistingDirectory);
    commands.scripts->add_option("out", scriptsOptions->out, "script bundle file")->required();
    commands.scripts->add_option("--key", scriptsOptions->keyFile, "the key setting (JSON)")
        ->required()
        ->check(CLI::ExistingFile);
    commands.scripts->add_option("--trailer", scriptsOptions->trailer, "trailer chunk file")
        ->check(CLI::ExistingFile);
    // Has no existence check, unlike the other paths that are read, because an empty or absent
    // folder is accepted here.
    commands.scripts->add_option("--runtime", scriptsOptions->runtime,
                                 "folder of the runtime's own scripts (\"\" for none)");
    // Limiting the values here matters because RunScripts treats anything but 32 as the arm64 set.
    commands.scripts->add_option("--set", scriptsOptions->set, "script set: 64 or 32")
        ->check(CLI::IsMember({32, 64}));
    commands.config = app.add_subcommand(
        "config",
        "concatenate stripped bytecode dumps into a config-data file; prints each "
        "slice's offset and size");
    commands.config->add_option("out", configOptions->out, "config-data file")->required();
    commands.config->add_option("dumps", configOptions->inputs, "luajit -b -s outputs")
        ->required()
        ->check(CLI::ExistingFile);
    commands.scriptsOptions = scriptsOptions;
    commands.configOptions = configOptions;
    return commands;
}

int ScriptPackCommands::Run() const {
    // A null pointer counts as a sub-command that was not given, so Run then falls through to -1.
    if (scripts != nullptr && scripts->parsed()) {
        return RunScripts(*scriptsOptions);
    }
    if (config != nullptr && config->parsed()) {
        return RunConfig(*configOptions);
    }
    return -1;
}

}  // namespace pack
