// A fresh temporary folder, file writing, and running gamehost-pack with its output captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "tests/support/ShellCommand.h"

namespace pack_test {

namespace fs = std::filesystem;

class PackTest : public testing::Test {
protected:
    PackTest() {
        std::string pattern = (fs::temp_directory_path() / "gamehost-pack-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        dir = pattern;
    }
    ~PackTest() override {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }

    static void Write(const fs::path& file, std::string_view content) {
        fs::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
    }
    static std::string Read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Runs a shell command; its exit code, with stdout and stderr in `output`.
    static int Shell(const std::string& command, std::string* output) {
        return test_support::RunCommand(command, output);
    }

    // gamehost-pack with `arguments`, already quoted for the shell.
    static int Pack(const std::string& arguments, std::string* output) {
        return Shell(std::string(GAMEHOST_PACK) + " " + arguments, output);
    }

    static std::string Quote(const std::string& text) { return test_support::Quote(text); }
    static std::string Quote(const fs::path& path) { return Quote(path.string()); }

    fs::path dir;
};

}  // namespace pack_test
