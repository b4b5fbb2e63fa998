// The sound-source component: a clip (read from a sound file) and the player that plays it on
// the frame loop's clock. The player exists exactly while a clip is assigned; the source
// advances it in its per-frame update. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/middleware/media/SoundClip.h"
#include "platform/middleware/media/SoundPlayer.h"

namespace middleware::media {

class OutputAnalyzer;

class SoundSource : public engine::Component {
public:
    static constexpr const char* kTypeName = "SoundSource";

    const std::shared_ptr<const SoundClip>& clip() const { return clip_; }
    // A new clip gets a new player (stopped); null removes the player.
    void SetClip(std::shared_ptr<const SoundClip> clip);
    // Null while no clip is assigned.
    SoundPlayer* player() const { return player_.get(); }

    // Starts the player; nothing without one.
    void Play();
    // Stops the player; nothing without one.
    void Stop(bool ignoreReleaseTime);
    // Feeds `analyzer` from this source's player from now on. Throws
    // engine::InvalidOperationError when the source has no player.
    void AttachToAnalyzer(OutputAnalyzer& analyzer);

    void Update() override;

    // Fields: clip (the path of a sound file, read as given), playOnAwake (bool); each
    // optional. Throws engine::ArgumentError (engine::IoError for a file that cannot be read).
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
    void Awake() override;

private:
    std::shared_ptr<const SoundClip> clip_;
    std::unique_ptr<SoundPlayer> player_;
    std::string clip_path_;
    bool play_on_awake_ = false;
};

}  // namespace middleware::media
