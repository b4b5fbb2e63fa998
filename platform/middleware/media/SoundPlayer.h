// The player of a sound source: plays its clip on the frame loop's clock. Each Advance renders
// the output frames of that much time at the mixer's output rate (stereo; silence while stopped
// or past the clip's end) and hands them to the attached output analysers. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/middleware/media/SoundClip.h"

namespace middleware::media {

class OutputAnalyzer;

class SoundPlayer {
public:
    enum class Status { Stop, Playing, PlayEnd };

    explicit SoundPlayer(std::shared_ptr<const SoundClip> clip);
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    const std::shared_ptr<const SoundClip>& clip() const { return clip_; }
    Status status() const { return status_; }

    // From the clip's start.
    void Start();
    // Stops at once; the stand-in has no release phase, so both forms stop at once, and the
    // last form asked for is kept.
    void Stop(bool ignoreReleaseTime);
    int32_t stopCount() const { return stop_count_; }
    bool lastStopIgnoredReleaseTime() const { return last_stop_ignored_release_; }

    void Advance(float seconds);

    // The analysers fed by this player, in the order attached (OutputAnalyzer keeps the link).
    std::vector<OutputAnalyzer*> analyzers() const { return analyzers_; }

private:
    friend class OutputAnalyzer;
    void AddAnalyzer(OutputAnalyzer* analyzer);
    void RemoveAnalyzer(OutputAnalyzer* analyzer);

    std::shared_ptr<const SoundClip> clip_;
    Status status_ = Status::Stop;
    int64_t played_frames_ = 0;  // output frames since Start
    double pending_frames_ = 0;  // the part of a frame not rendered yet
    int32_t stop_count_ = 0;
    bool last_stop_ignored_release_ = false;
    std::vector<OutputAnalyzer*> analyzers_;
    std::vector<float> block_;  // interleaved stereo output of one Advance
};

}  // namespace middleware::media
