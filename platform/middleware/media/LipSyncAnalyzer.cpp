/*
 * Keeps a copy of the latest block in place of the one before, and its address, which is not read
 * through here.
 */
#include "platform/middleware/media/LipSyncAnalyzer.h"

namespace middleware::media {

void LipSyncAnalyzer::OnDataReceived(const engine::NativeArray<float>& data, int32_t channels) {
    const float* begin = data.GetUnsafeReadOnlyPtr();
    last_data_.assign(begin, begin + data.Length());
    last_channels_ = channels;
    last_address_ = begin;
    ++blocks_;
}

}  // namespace middleware::media
