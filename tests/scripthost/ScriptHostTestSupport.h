// Shared helpers of the script-host tests: temporary folders, files, running the tools.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "host/shell/scripthost/ScriptBundleKey.h"

namespace scripthost_test {

// A fresh folder under the system temp folder, removed with the object.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
void WriteText(const std::filesystem::path& file, const std::string& text);

// Runs a command line; returns its exit status and puts its standard output in `output`.
int RunCommand(const std::string& command, std::string* output = nullptr);

// The key the tests use, and its JSON text.
Morvandel::ScriptBundleKey TestKey();
std::string TestKeyJson();

}  // namespace scripthost_test
