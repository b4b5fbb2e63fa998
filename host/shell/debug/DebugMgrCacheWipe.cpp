#include "host/shell/debug/DebugMgrCacheWipe.h"

#include <utility>

namespace {
int g_runs = 0;  // main thread only
std::function<void()>& Slot() {
    static std::function<void()> slot;
    return slot;
}
}  // namespace

void DebugMgrCacheWipe::DeleteCacheFiles() {
    ++g_runs;
    // A copy: the wipe may empty the slot (its owner destroyed meanwhile).
    if (std::function<void()> wipe = Slot()) {
        wipe();
    }
}
void DebugMgrCacheWipe::SetSlot(std::function<void()> wipe) {
    Slot() = std::move(wipe);
}
bool DebugMgrCacheWipe::HasSlot() {
    return static_cast<bool>(Slot());
}
int DebugMgrCacheWipe::runs() {
    return g_runs;
}
void DebugMgrCacheWipe::ResetRuns() {
    g_runs = 0;
}
