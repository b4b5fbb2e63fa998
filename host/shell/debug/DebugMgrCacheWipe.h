// The debug console's wipe of the downloaded bundle cache. The wipe belongs to the bundle update
// system, which sits above the console, so the console calls it through this slot: the update
// system's instance fills it when it wakes and empties it when it is destroyed. With the slot
// empty a press runs nothing. Main thread only.
#pragma once

#include <functional>

struct DebugMgrCacheWipe {
    // Runs the wipe in the slot, when there is one.
    static void DeleteCacheFiles();
    // Fills (or, with an empty function, empties) the slot.
    static void SetSlot(std::function<void()> wipe);
    static bool HasSlot();
    // How often a press reached the wipe since the last reset, slot or not (tests).
    static int runs();
    static void ResetRuns();
};
