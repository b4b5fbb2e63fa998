// The replaceable script-file reader of the runtime. Every script file the runtime reads (file
// runs, `require`, `dofile`, `loadfile`, the start script and the framework scripts) comes through
// the one instance here.
//
// In bundle mode (`useBundle`), a read returns exactly what `bundleLoader` returns for the name
// it was given; search paths are not consulted. File runs pass the file name unchanged; `require`
// passes the module name with its dots turned into slashes and no extension. Outside bundle mode
// a name is looked up in the search paths, in the order they were added, as given and then with
// ".lua" appended.
//
// No answer (nothing) means the file cannot be opened; an empty answer is a valid empty chunk.
// Main thread only (and the worker thread that prepares a state, while nothing else runs).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class LuaFileUtils {
public:
    using Bytes = std::vector<uint8_t>;
    // From a file or module name to the file's bytes, or nothing.
    using BundleLoader = std::function<std::optional<Bytes>(const std::string& name)>;

    LuaFileUtils() = default;
    virtual ~LuaFileUtils() = default;
    LuaFileUtils(const LuaFileUtils&) = delete;
    LuaFileUtils& operator=(const LuaFileUtils&) = delete;

    // The single reader, made on first use.
    static LuaFileUtils& Instance();
    // Replaces the reader (nullptr: a fresh default reader on next use).
    static void SetInstance(std::unique_ptr<LuaFileUtils> reader);

    bool useBundle = false;
    BundleLoader bundleLoader;

    // The bytes of the named script file, or nothing when it cannot be opened.
    virtual std::optional<Bytes> ReadFile(const std::string& name);

    // Folders searched outside bundle mode; a folder added twice is kept once.
    void AddSearchPath(std::string folder);
    void RemoveSearchPath(const std::string& folder);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // The path of the file a name resolves to in the search paths; empty when none. Names that
    // are absolute or climb out with ".." are refused (empty), so a script-given name never
    // reaches outside the search folders.
    std::string FindFile(const std::string& name) const;

private:
    std::vector<std::string> searchPaths_;
};

}  // namespace engine
