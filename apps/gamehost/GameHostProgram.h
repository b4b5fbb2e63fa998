// The whole program behind gamehost's main, so that a test runner can start the same road after
// changing a setting of the host first.
#pragma once

namespace gamehost {

// Parses the command line and runs; returns the process's exit code.
int RunProgram(int argc, char** argv);

}  // namespace gamehost
