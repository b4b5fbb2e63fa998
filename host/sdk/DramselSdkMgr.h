// The account SDK manager: one plain object made on first use. So far it holds only the start of
// the SDK, which returns at once; the SDK's own start and its answers come with the SDK bridge.
#pragma once

#include <memory>
#include <string>

class DramselSdkMgr {
public:
    static DramselSdkMgr& inst();

    // Starts the account SDK without waiting for its answer.
    void Init();
    // How often Init ran (the start-up chain runs it once).
    int initCount() const { return init_count_; }

    // The SDK channel id that the version request sends; this build has one channel.
    std::string channelUID = "0";

    // Drops the instance (tests).
    static void Reset();

private:
    int init_count_ = 0;
    static inline std::unique_ptr<DramselSdkMgr> _inst;
};
