// Runs a program as a child with settings added to its environment, and tells how it ended
// (exit code or signal) with its output; a wall-clock limit kills a hung child.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace reliability {

struct ChildEnd {
    bool exited = false;
    int exitCode = -1;
    int signal = 0;  // the signal that ended it, 0 when it exited
    bool timedOut = false;
    std::string output;  // stdout and stderr together
};

ChildEnd RunChild(const std::string& program, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& environment, int limitSeconds = 60);

}  // namespace reliability
