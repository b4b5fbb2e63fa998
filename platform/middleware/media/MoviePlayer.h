// The movie runtime's player: a movie file from a binder or from memory, walked through the ten
// states one a frame (docs/movies.md), its frames decoded into one texture as the scaled clock
// times the speed passes them. The frame loop's "MovieUpdate" step (Install) advances every live
// player after the components' updates. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Callback.h"
#include "platform/middleware/media/MovieFile.h"
#include "platform/middleware/media/MovieInfo.h"
#include "platform/middleware/media/MovieStatus.h"
#include "platform/render/Texture2D.h"

namespace middleware::media {

class FileSystemBinder;

class MoviePlayer : public std::enable_shared_from_this<MoviePlayer> {
public:
    using StatusChangeCallback = engine::Callback<void(MovieStatus)>;

    static std::shared_ptr<MoviePlayer> Create();
    ~MoviePlayer();

    // Each sets a new movie in place of the current one (a running one stops first); it plays
    // at the next Start. SetFile reads the bytes now (later unbinding cuts nothing); a name no
    // bound archive holds makes a movie that ends in Error. The address form reads the caller's
    // memory, which must stay put until another movie is set or the player is gone.
    void SetFile(const FileSystemBinder& binder, std::string_view movieName);
    void SetData(std::vector<uint8_t> bytes);
    void SetData(const uint8_t* address, size_t length);
    bool hasMovie() const { return source_.has_value(); }

    // Called with the new state each time the player enters one; replaces the previous one.
    void SetStatusChangeCallback(StatusChangeCallback callback) {
        on_status_ = std::move(callback);
    }
    // Called after a new frame is in frameTexture() (the components put it on their materials).
    void SetFrameListener(std::function<void(engine::Texture2D&)> listener) {
        on_frame_ = std::move(listener);
    }

    // Playback speed over the scaled clock; ArgumentError for a value that is not finite; a
    // negative one holds the picture.
    void SetSpeed(float speed);
    float speed() const { return speed_; }
    void SetMaxFrameDrop(MaxFrameDrop drop) { max_frame_drop_ = drop; }
    MaxFrameDrop maxFrameDrop() const { return max_frame_drop_; }

    // From Stop, PlayEnd or Error with a movie set: enters DecodingHeader at once. Otherwise
    // nothing.
    void Start();
    // Enters StopProcessing at once and Stop in the next update; nothing when stopped.
    void Stop();

    MovieStatus status() const { return status_; }
    // Known from WaitingPrep on, until the player stops or gets a new movie; null before.
    const MovieInfo* movieInfo() const { return info_.get(); }
    // The texture the frames go to (made at Prep), and the frame it shows (-1 for none).
    const std::shared_ptr<engine::Texture2D>& frameTexture() const { return texture_; }
    int32_t currentFrame() const { return current_frame_; }

    // One frame of the player on dt scaled seconds.
    void Update(float dt);
    // Every live player, in the order they were made.
    static void UpdateAll(float dt);
    // Adds "MovieUpdate" to the frame loop's update phase after the components' updates, unless
    // it is there already.
    static void Install();
    static int liveCount();

private:
    struct Source {
        std::vector<uint8_t> owned;
        const uint8_t* address = nullptr;
        size_t length = 0;
        bool missing = false;  // a name no archive held
        std::span<const uint8_t> bytes() const {
            return address ? std::span<const uint8_t>(address, length)
                           : std::span<const uint8_t>(owned);
        }
    };

    MoviePlayer() = default;
    void NewSource(Source source);
    void Enter(MovieStatus status);
    void Play(float dt);
    // Decodes frame i into the texture; false when its picture is bad.
    bool ShowFrame(uint32_t index);

    std::optional<Source> source_;
    std::optional<MovieLayout> layout_;
    std::shared_ptr<MovieInfo> info_;
    std::shared_ptr<engine::Texture2D> texture_;
    MovieStatus status_ = MovieStatus::Stop;
    StatusChangeCallback on_status_;
    std::function<void(engine::Texture2D&)> on_frame_;
    float speed_ = 1.0f;
    MaxFrameDrop max_frame_drop_ = MaxFrameDrop::Infinite;
    double time_ = 0.0;  // seconds of the movie played
    int32_t current_frame_ = -1;
};

}  // namespace middleware::media
