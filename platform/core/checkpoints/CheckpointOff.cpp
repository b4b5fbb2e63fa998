// The checkpoints of every build but the test trees: nothing happens, nothing is read.
#include "platform/core/Checkpoint.h"

namespace engine {

void Checkpoint(std::string_view) {}

bool CheckpointsEnabled() {
    return false;
}

}  // namespace engine
