// A fresh temporary folder, file writing, and running gamehost-pack with its output captured.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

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
        output->clear();
        FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
        if (pipe == nullptr) {
            return -1;
        }
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
            output->append(buffer, got);
        }
        const int status = ::pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // gamehost-pack with `arguments`, already quoted for the shell.
    static int Pack(const std::string& arguments, std::string* output) {
        return Shell(std::string(GAMEHOST_PACK) + " " + arguments, output);
    }

    // Single-quoted for the shell.
    static std::string Quote(const std::string& text) {
        std::string quoted = "'";
        for (const char c : text) {
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        }
        return quoted + "'";
    }
    static std::string Quote(const fs::path& path) { return Quote(path.string()); }

    fs::path dir;
};

}  // namespace pack_test
