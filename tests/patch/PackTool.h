// Runs the project's content tool, gamehost-pack (its path is the GAMEHOST_PACK definition of
// the test program), from tests.
#pragma once

#include <string>

#include "tests/support/ShellCommand.h"

namespace groups_test {

using test_support::Quote;
using test_support::RunCommand;

#ifdef GAMEHOST_PACK
// gamehost-pack with `arguments`.
inline int RunPack(const std::string& arguments, std::string* output) {
    return RunCommand(std::string(GAMEHOST_PACK) + " " + arguments, output);
}
#endif

}  // namespace groups_test
