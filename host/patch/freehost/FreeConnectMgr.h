// The free-host table: the free hosts that the mainland publisher's SDK reports for CDN
// addresses, and the counters of the answers awaited. Once every awaited answer has come, each
// later answer rewrites the update system's CDN list with the recorded free hosts. The version
// check converts the list with no request, so every address counts as answered at once. The
// table lives for the whole run. Main thread.
#pragma once

#include <map>
#include <memory>
#include <string>

class FreeConnectMgr {
public:
    // Made on the first read.
    static FreeConnectMgr& inst();
    // Drops the instance (tests).
    static void Reset();

    // total and count become the length of the update system's CDN list; the table stays.
    void ConvertFreeUrl();
    bool IsFinishAll() const { return count >= total; }
    // Records url -> freeUrl unless url is recorded already (the first answer wins), counts the
    // answer, and rewrites the CDN list once count reaches total.
    void SetFreeHost(const std::string& url, const std::string& freeUrl);
    // The free host recorded for url, else url.
    std::string SwitchToFreeUrl(const std::string& url);

    std::map<std::string, std::string> urls;
    int total = 0;
    int count = 0;

private:
    static inline std::unique_ptr<FreeConnectMgr> _inst;
};
