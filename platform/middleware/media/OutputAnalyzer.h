// The output analyser: taps the output of one sound player. It keeps the level (root mean
// square) of the last block the player rendered per channel, the latest captured samples per
// channel, and, with the capture callback on, queues blocks of the captured sample count that
// run only inside ExecutePcmCaptureCallback (on the caller's thread, the main thread). The
// output has two channels, 0 (left) and 1 (right). Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/core/Callback.h"
#include "platform/core/Object.h"

namespace middleware::media {

class SoundPlayer;

class OutputAnalyzer : public engine::Object {
public:
    enum class AnalysisKind : int32_t { LevelMeter = 0, SpectrumAnalyzer = 1, PcmCapture = 2 };

    struct Config {
        bool enableLevelMeter = false;
        bool enableSpectrumAnalyzer = false;
        bool enablePcmCapture = false;
        bool enablePcmCaptureCallback = false;
        int32_t numSpectrumBands = 0;
        int32_t numCapturedPcmSamples = 256;  // per channel
    };
    // (left samples, right samples, channel count, sample count per channel).
    using PcmCallback = engine::Callback<void(std::shared_ptr<std::vector<float>>,
                                              std::shared_ptr<std::vector<float>>, int, int)>;

    // Queued capture blocks beyond this drop the oldest, so an owner that never runs the queue
    // does not grow it for ever.
    static constexpr size_t kMaxQueuedBlocks = 64;

    // Throws engine::ArgumentError for a negative band or sample count.
    explicit OutputAnalyzer(const Config& config);
    // The given kinds on, with the default sample count.
    explicit OutputAnalyzer(const std::vector<AnalysisKind>& kinds);
    ~OutputAnalyzer() override;

    const Config& config() const { return config_; }
    // The player this analyser is attached to; null when detached. The sound source attaches.
    SoundPlayer* player() const { return player_; }
    void AttachTo(SoundPlayer& player);
    void DetachFromPlayer();
    // Detaches and drops the queue; a disposed analyser is fed nothing and cannot be attached.
    void Dispose();
    bool disposed() const { return disposed_; }

    // Copies the latest numCapturedPcmSamples samples of `channel` into `array`, creating the
    // array (or replacing it) when it is missing or shorter; zeros where nothing was captured.
    // Throws engine::ArgumentError for a channel outside 0..1.
    void GetPcmData(std::shared_ptr<std::vector<float>>& array, int32_t channel) const;
    // The level of the last block, 0 with the level meter off. Throws engine::ArgumentError for
    // a channel outside 0..1.
    float GetRms(int32_t channel) const;

    void SetPcmCaptureCallback(PcmCallback callback) { callback_ = std::move(callback); }
    // Runs every queued block through the callback, oldest first; nothing without a callback.
    void ExecutePcmCaptureCallback();
    size_t queuedBlocks() const { return queue_.size(); }

    // The player's output: `frames` interleaved stereo frames.
    void Feed(const float* interleaved, int64_t frames);

private:
    struct Block {
        std::shared_ptr<std::vector<float>> left;
        std::shared_ptr<std::vector<float>> right;
    };
    static void CheckChannel(int32_t channel);

    Config config_;
    SoundPlayer* player_ = nullptr;
    bool disposed_ = false;
    float rms_[2] = {0.0f, 0.0f};
    std::vector<float> latest_[2];   // ring of the captured count per channel
    size_t latest_at_ = 0;           // next write position in the rings
    std::vector<float> gathering_[2];  // the block being filled for the callback
    std::deque<Block> queue_;
    PcmCallback callback_;
};

}  // namespace middleware::media
