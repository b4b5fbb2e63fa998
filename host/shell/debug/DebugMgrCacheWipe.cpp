#include "host/shell/debug/DebugMgrCacheWipe.h"

namespace {
int g_runs = 0;  // main thread only
}  // namespace

void DebugMgrCacheWipe::DeleteCacheFiles() {
    ++g_runs;
}
int DebugMgrCacheWipe::runs() {
    return g_runs;
}
void DebugMgrCacheWipe::ResetRuns() {
    g_runs = 0;
}
