/*
 * Gives tests a temporary folder, whole-file reads and writes, a way to run command-line tools,
 * and one fixed key. Text goes through the byte writer, so nothing translates line ends on the way
 * to disk. Reading throws when the file cannot be opened, while running a command reports trouble
 * through its return value. The key exists as JSON text for the tools and as an object parsed from
 * that same text, so both sides agree.
 */
#include "tests/scripthost/ScriptHostTestSupport.h"

#include <nlohmann/json.hpp>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>

namespace scripthost_test {

TempFolder::TempFolder() {
    std::random_device seed;
    // Two random numbers keep test programs running at the same time out of one another's folders.
    path_ = std::filesystem::temp_directory_path() /
            ("scripthost-" + std::to_string(seed()) + "-" + std::to_string(seed()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload reports failure without throwing, which matters in a destructor.
    std::filesystem::remove_all(path_, ignored);
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + file.string());
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

void WriteText(const std::filesystem::path& file, const std::string& text) {
    WriteBytes(file, std::vector<uint8_t>(text.begin(), text.end()));
}

int RunCommand(const std::string& command, std::string* output) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    std::array<char, 4096> chunk;
    size_t got;
    while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
        if (output != nullptr) {
            output->append(chunk.data(), got);
        }
    }
    const int status = pclose(pipe);
    // pclose returns a wait status, not the exit code, so it needs unpacking. A command ended by a
    // signal gives -1, the same as a pipe that could not be opened.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string TestKeyJson() {
    // nlohmann makes an object here because each element is a pair that starts with a string; the
    // inner list of numbers becomes an array.
    nlohmann::json key = {
        {"key",
         {0x3A1F9C27u, 0x8E5D0B41u, 0xC7246E93u, 0x19B8F05Du, 0x5E0A7C33u, 0xA4D91F62u, 0x0B7E3C58u,
          0xF2618D0Au, 0x6C93A5E1u, 0x47D02B9Fu, 0xD8B56E14u, 0x2F0C9A7Bu, 0x90E4D35Cu, 0x7B21F8C6u,
          0xE5A94017u, 0x1D6F82B3u, 0xB03C5E68u, 0x64E7A19Du, 0xC91D0F25u}},
        {"delta", 0x7F4A7C15u},
        {"seed", 0xA7},
        {"multiplier", 0xB5},
        {"addend", 0x3D}};
    return key.dump(2);
}

Morvandel::ScriptBundleKey TestKey() {
    return Morvandel::ScriptBundleKey::FromJson(nlohmann::json::parse(TestKeyJson()));
}

}  // namespace scripthost_test
