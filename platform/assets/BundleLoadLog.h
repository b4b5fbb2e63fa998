// The bundle load log of the crash tests: which bundle files were opened, with the MD5 of their
// bytes at the time, so a test can prove no start used a file that mismatches its hash-list line.
// The build chooses the back-end (GAMEHOST_CHECKPOINTS); elsewhere nothing is read or written.
#pragma once

#include <string>

namespace engine {

// Test back-end: when GAMEHOST_LOAD_LOG names a file (read once, at the first call), appends
// "<md5>  <path>" and a line end to it, written through. Failures to hash or write are ignored:
// the log is a witness, never a reason for a load to fail.
void RecordBundleOpen(const std::string& path);

}  // namespace engine
