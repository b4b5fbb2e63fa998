// Runs a program with arguments and collects its exit code and output (stdout and stderr
// together), with a wall-clock limit so a hung program fails the test instead of the run.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct ProgramResult {
    int exitCode = -1;  // -1 when killed by a signal or the limit
    std::string output;
    bool timedOut = false;
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         int limitSeconds = 60);

}  // namespace e2e
