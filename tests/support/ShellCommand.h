// Shell commands from tests: the project's content tool, md5sum and other command-line programs
// whose answers the tests compare with the host's.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace test_support {

// Single-quoted for the shell.
inline std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// A shell command's exit code (-1 when it did not exit normally), with its output (stdout and
// stderr) in `output`.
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

}  // namespace test_support
