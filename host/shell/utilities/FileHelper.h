// Reads files below the packaged "Config" folder, as text or as bytes (the latter through a
// blocking web request, so a packaged file that is only reachable by URL reads the same way).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class FileHelper {
public:
    // The packaged streaming root followed by "/Config/"; set on first use when empty.
    static std::string dir;

    // The whole file dir + path as UTF-8 text. Throws engine::FileNotFoundError or
    // engine::IoError; engine::ArgumentError for a path that is absolute or climbs out with "..".
    static std::string ReadCfgFile(const std::string& path);
    // Blocks the calling thread until the read is done; on failure logs
    // "ReadFile Path: {path} ReadFile Error {error}" and gives an empty array.
    static std::vector<std::uint8_t> ReadBytes(const std::string& path);

private:
    static const std::string& Dir();
    static bool IsContained(const std::string& path);
};
