/*
 * Stores a single process-wide function pointer that Run calls; a later SetRunner replaces the
 * earlier one, and null empties it.
 */
#include "platform/core/AnimationStep.h"

namespace engine {
namespace {

AnimationStep::Runner& Slot() {
    static AnimationStep::Runner runner = nullptr;
    return runner;
}

}  // namespace

void AnimationStep::SetRunner(Runner runner) {
    Slot() = runner;
}

void AnimationStep::Run() {
    if (Runner runner = Slot()) {
        runner();
    }
}

}  // namespace engine
