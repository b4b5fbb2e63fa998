// The free-host table: the CDN addresses that the version check hands on and the count of those
// already converted. So far it converts nothing: every address of the update system's CDN list
// counts as converted at once, with no request. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

class FreeConnectMgr {
public:
    // Made on the first read.
    static FreeConnectMgr& inst();
    // Drops the instance (tests).
    static void Reset();

    // Takes the update system's CDN list; total and count become its length.
    void ConvertFreeUrl();
    bool IsFinishAll() const { return count >= total; }

    std::vector<std::string> urls;
    int total = 0;
    int count = 0;

private:
    static inline std::unique_ptr<FreeConnectMgr> _inst;
};
