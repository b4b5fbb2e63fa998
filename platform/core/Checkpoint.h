// Process checkpoints for the crash tests: named points where a test build can kill the process
// or record that it passed (names and meanings in CheckpointNames.h and docs/checkpoints.md).
// The build chooses the back-end (GAMEHOST_CHECKPOINTS): in every other build a call does nothing
// and no setting is read, since the system takes no environment variables.
#pragma once

#include <string_view>

#include "platform/core/CheckpointNames.h"

namespace engine {

// Passes a checkpoint. Test back-end: reads GAMEHOST_KILL_AT ("name" or "name#k") and
// GAMEHOST_CHECKPOINT_LOG once, at the first pass; appends the name and a line end to the log
// (written through, so a kill loses nothing) and sends the process SIGKILL at the k-th pass of
// the named point (the first when no k is given). Safe from any thread.
void Checkpoint(std::string_view name);

// Whether this build carries the test back-end.
bool CheckpointsEnabled();

}  // namespace engine
