/*
 * Ties a clip to its player and passes play, stop and attach requests on to it. Awake may start
 * the player; after that each Update moves it on by the frame's delta time. Fields have to be
 * loaded before Awake for playOnAwake to take effect.
 */
#include "platform/middleware/media/SoundSource.h"

#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/core/Time.h"
#include "platform/middleware/media/OutputAnalyzer.h"

namespace middleware::media {

void SoundSource::SetClip(std::shared_ptr<const SoundClip> clip) {
    clip_ = std::move(clip);
    // The new player starts with an empty analyser list, so analysers attached to the old one must
    // be attached again to be fed by the new clip.
    player_ = clip_ ? std::make_unique<SoundPlayer>(clip_) : nullptr;
}

void SoundSource::Play() {
    if (player_) {
        player_->Start();
    }
}

void SoundSource::Stop(bool ignoreReleaseTime) {
    if (player_) {
        player_->Stop(ignoreReleaseTime);
    }
}

void SoundSource::AttachToAnalyzer(OutputAnalyzer& analyzer) {
    if (!player_) {
        throw engine::InvalidOperationError("sound source has no player (no clip assigned)");
    }
    analyzer.AttachTo(*player_);
}

void SoundSource::Update() {
    if (player_) {
        player_->Advance(engine::Time::deltaTime());
    }
}

void SoundSource::Awake() {
    if (play_on_awake_) {
        Play();
    }
}

void SoundSource::LoadFields(const nlohmann::json& fields) {
    if (fields.is_null()) {
        return;
    }
    if (!fields.is_object()) {
        throw engine::ArgumentError("SoundSource: fields must be a JSON object");
    }
    // Held in a local and stored last, so a bad flag or a clip that fails to load throws before
    // the flag, clip or path has changed.
    bool playOnAwake = play_on_awake_;
    if (auto it = fields.find("playOnAwake"); it != fields.end()) {
        if (!it->is_boolean()) {
            throw engine::ArgumentError("SoundSource: field \"playOnAwake\" must be true or false");
        }
        playOnAwake = it->get<bool>();
    }
    if (auto it = fields.find("clip"); it != fields.end()) {
        if (!it->is_string() || it->get_ref<const std::string&>().empty()) {
            throw engine::ArgumentError("SoundSource: field \"clip\" must be a file path");
        }
        SetClip(SoundClip::Load(it->get<std::string>()));
        clip_path_ = it->get<std::string>();
    }
    play_on_awake_ = playOnAwake;
}

nlohmann::json SoundSource::SaveFields() const {
    nlohmann::json out = {{"playOnAwake", play_on_awake_}};
    // An empty path is left out because LoadFields rejects an empty "clip" string.
    if (!clip_path_.empty()) {
        out["clip"] = clip_path_;
    }
    return out;
}

}  // namespace middleware::media
