// Runs the project's content tool, gamehost-pack (its path is the GAMEHOST_PACK definition of
// the test program), from tests.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace groups_test {

// Single-quoted for the shell.
inline std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// A shell command's exit code, with its output (stdout and stderr) in `output`.
inline int RunCommand(const std::string& command, std::string* output) {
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

#ifdef GAMEHOST_PACK
// gamehost-pack with `arguments`.
inline int RunPack(const std::string& arguments, std::string* output) {
    return RunCommand(std::string(GAMEHOST_PACK) + " " + arguments, output);
}
#endif

}  // namespace groups_test
