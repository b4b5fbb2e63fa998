// The debug console's wipe of the downloaded bundle cache. The wipe belongs to the bundle update
// system, which is not part of the program yet; until it is, the console's tenth press runs
// this stand-in, which only records that it ran.
#pragma once

struct DebugMgrCacheWipe {
    static void DeleteCacheFiles();
    // How often it ran since the last reset (tests).
    static int runs();
    static void ResetRuns();
};
