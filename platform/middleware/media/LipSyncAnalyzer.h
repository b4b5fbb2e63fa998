// The lip-sync analyser component: takes blocks of PCM samples with their sampling rate. The
// stand-in turns them into no mouth shapes; it records what it gets for its readers.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/jobs/NativeArray.h"

namespace middleware::media {

class LipSyncAnalyzer : public engine::Component {
public:
    static constexpr const char* kTypeName = "LipSyncAnalyzer";

    int32_t samplingRate = 16000;

    // "Data received": a block of samples, interleaved by `channels`.
    void OnDataReceived(const engine::NativeArray<float>& data, int32_t channels);

    // What the last block held and how many blocks came.
    const std::vector<float>& lastData() const { return last_data_; }
    int32_t lastChannels() const { return last_channels_; }
    int32_t blocksReceived() const { return blocks_; }
    // The address of the last block's memory (tests tell a reused block from a new one).
    const float* lastBlockAddress() const { return last_address_; }

private:
    std::vector<float> last_data_;
    int32_t last_channels_ = 0;
    int32_t blocks_ = 0;
    const float* last_address_ = nullptr;
};

}  // namespace middleware::media
