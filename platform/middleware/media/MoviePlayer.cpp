/*
 * Plays a movie as a state machine that takes one step per update, from reading the header,
 * through preparing the first frame, to following the clock. Start and Stop only change state; the
 * decoding happens in Update, which hands a playing movie to Play, and Play picks the frame that
 * ShowFrame puts in the texture. State changes go through Enter, which tells the listener. Players
 * sit in one shared list that UpdateAll walks once per call. The layout holds offsets into the
 * current source's bytes, so a new source drops the old layout.
 */
#include "platform/middleware/media/MoviePlayer.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <typeinfo>

#include "platform/assets/ImageDecoder.h"
#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/LoopInsert.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/middleware/media/MovieBinder.h"

namespace middleware::media {

namespace {

struct StepTag {};

// The references are weak, so the list keeps no player alive; expired entries stay until liveCount
// or UpdateAll removes them.
std::vector<std::weak_ptr<MoviePlayer>>& Players() {
    static std::vector<std::weak_ptr<MoviePlayer>> players;
    return players;
}

}  // namespace

std::shared_ptr<MoviePlayer> MoviePlayer::Create() {
    // std::make_shared cannot reach the private constructor, hence the plain new. Update calls
    // shared_from_this, so a player must be owned by a shared_ptr.
    std::shared_ptr<MoviePlayer> player(new MoviePlayer());
    Players().push_back(player);
    return player;
}

MoviePlayer::~MoviePlayer() = default;

int MoviePlayer::liveCount() {
    auto& players = Players();
    std::erase_if(players, [](const auto& p) { return p.expired(); });
    return static_cast<int>(players.size());
}

void MoviePlayer::NewSource(Source source) {
    if (status_ != MovieStatus::Stop) {
        // The old movie's bytes go now, so a stop in progress ends at once.
        Enter(MovieStatus::Stop);
    }
    // The texture is left alone here, and Prep reuses it when the next movie has the same size.
    layout_.reset();
    info_.reset();
    current_frame_ = -1;
    time_ = 0.0;
    source_ = std::move(source);
}

void MoviePlayer::SetFile(const FileSystemBinder& binder, std::string_view movieName) {
    Source source;
    if (auto bytes = binder.ReadFile(movieName)) {
        source.owned = std::move(*bytes);
    } else {
        // A missing file still counts as a source: hasMovie() is true and Start works, and the
        // update after it enters Error.
        source.missing = true;
    }
    NewSource(std::move(source));
}

void MoviePlayer::SetData(std::vector<uint8_t> bytes) {
    Source source;
    source.owned = std::move(bytes);
    NewSource(std::move(source));
}

void MoviePlayer::SetData(const uint8_t* address, size_t length) {
    Source source;
    source.address = address;
    // A null address gives an empty source, because bytes() then falls back to the empty owned
    // vector; reading its header fails and the movie ends in Error.
    source.length = address ? length : 0;
    NewSource(std::move(source));
}

void MoviePlayer::SetSpeed(float speed) {
    if (!std::isfinite(speed)) {
        throw engine::ArgumentError("movie speed must be a finite number");
    }
    speed_ = speed;
}

void MoviePlayer::Start() {
    if (!source_ || (status_ != MovieStatus::Stop && status_ != MovieStatus::PlayEnd &&
                     status_ != MovieStatus::Error)) {
        return;
    }
    layout_.reset();
    current_frame_ = -1;
    time_ = 0.0;
    Enter(MovieStatus::DecodingHeader);
}

void MoviePlayer::Stop() {
    if (status_ == MovieStatus::Stop || status_ == MovieStatus::StopProcessing) {
        return;
    }
    Enter(MovieStatus::StopProcessing);
}

void MoviePlayer::Enter(MovieStatus status) {
    // The state is set before the call, so a listener that asks status() sees the new one. The
    // listener may start, stop or replace the movie, which is why Update and Play return right
    // after Enter. The callback is copied first so that replacing it from inside does not disturb
    // the running call.
    status_ = status;
    if (on_status_.empty()) {
        return;
    }
    // A failing listener is the listener's fault: logged, and the player goes on.
    StatusChangeCallback callback = on_status_;
    try {
        callback(status);
    } catch (const std::exception& error) {
        engine::Log::Exception(error);
    }
}

// A picture that fails to decode, or whose size differs from the header's, returns false before
// anything is changed, so the texture and current_frame_ keep the earlier frame.
bool MoviePlayer::ShowFrame(uint32_t index) {
    const MovieLayout::Frame& frame = layout_->frames[index];
    const auto bytes = source_->bytes().subspan(static_cast<size_t>(frame.offset), frame.length);
    engine::DecodedImage image;
    try {
        image = engine::DecodeImage(bytes, "movie frame " + std::to_string(index));
    } catch (const std::exception&) {
        return false;
    }
    const auto& header = layout_->header;
    if (image.width != static_cast<int>(header.width) ||
        image.height != static_cast<int>(header.height)) {
        return false;
    }
    std::vector<engine::Color32> texels(static_cast<size_t>(header.width) * header.height);
    const size_t w = header.width;
    for (size_t y = 0; y < header.height; ++y) {
        // Rows are turned over on the way to the texture: with a height of 4, y = 0 takes image
        // row 3 and y = 3 takes row 0.
        const uint8_t* row = &image.rgba[(header.height - 1 - y) * w * 4];  // top row first
        for (size_t x = 0; x < w; ++x) {
            texels[y * w + x] =
                engine::Color32(row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]);
        }
    }
    texture_->Replace(static_cast<int32_t>(header.width), static_cast<int32_t>(header.height),
                      std::move(texels), true);
    current_frame_ = static_cast<int32_t>(index);
    if (on_frame_) {
        auto listener = on_frame_;
        listener(*texture_);
    }
    return true;
}

void MoviePlayer::Play(float dt) {
    // The clock never runs backwards: at speed -1 a dt of 0.02 gives max(0, -0.02) = 0.
    time_ += std::max(0.0, static_cast<double>(dt) * speed_);
    const auto& header = layout_->header;
    // The frame due is the clock times the rate, rounded down: 2 s at 30000/1001 is 59.94, so
    // frame 59.
    const double target = std::floor(time_ * header.framerateN / header.framerateD);
    // Tested before the drop limit, so one long step can end the movie without showing its last
    // frames. Past this point the target is a valid index into the frame table.
    if (target >= header.frameCount) {
        Enter(MovieStatus::PlayEnd);
        return;
    }
    uint32_t next = static_cast<uint32_t>(target);
    if (static_cast<int64_t>(next) <= current_frame_) {
        return;
    }
    if (max_frame_drop_ != MaxFrameDrop::Infinite) {
        // With frame 10 showing and two drops allowed the limit is 13. If the clock asks for 20,
        // frame 13 is shown and time_ goes back to 13 frames' worth of seconds.
        const int64_t limit = current_frame_ + 1 + static_cast<int64_t>(max_frame_drop_);
        if (next > limit) {
            // Behind the clock by more than the drops allowed: show the last frame allowed and
            // let the clock wait for it.
            next = static_cast<uint32_t>(limit);
            time_ = static_cast<double>(next) * header.framerateD / header.framerateN;
        }
    }
    if (!ShowFrame(next)) {
        Enter(MovieStatus::Error);
    }
}

void MoviePlayer::Update(float dt) {
    auto keep = shared_from_this();  // a listener may drop the player's owner
    switch (status_) {
        case MovieStatus::DecodingHeader:
            try {
                if (source_->missing) {
                    throw MovieFormatError("movie not found in the bound archives");
                }
                layout_ = ReadMovieLayout(source_->bytes());
            } catch (const MovieFormatError&) {
                Enter(MovieStatus::Error);
                return;
            }
            info_ = std::make_shared<MovieInfo>();
            info_->width = layout_->header.width;
            info_->height = layout_->header.height;
            info_->totalFrames = layout_->header.frameCount;
            info_->framerateN = layout_->header.framerateN;
            info_->framerateD = layout_->header.framerateD;
            Enter(MovieStatus::WaitingPrep);
            return;
        case MovieStatus::WaitingPrep:
            Enter(MovieStatus::Prep);
            return;
        case MovieStatus::Prep:
            // The texture object is kept when the size matches, so whoever holds it sees the new
            // movie's frames too.
            if (!texture_ || texture_->width() != static_cast<int32_t>(info_->width) ||
                texture_->height() != static_cast<int32_t>(info_->height)) {
                texture_ = std::make_shared<engine::Texture2D>(
                    static_cast<int32_t>(info_->width), static_cast<int32_t>(info_->height),
                    engine::TextureFormat::RGBA32, false);
            }
            // Frame 0 is decoded here and current_frame_ becomes 0, so Play does not decode it a
            // second time.
            Enter(ShowFrame(0) ? MovieStatus::Ready : MovieStatus::Error);
            return;
        case MovieStatus::Ready:
            Enter(MovieStatus::ReadyForRendering);
            return;
        case MovieStatus::ReadyForRendering:
            time_ = 0.0;
            Enter(MovieStatus::Playing);
            return;
        case MovieStatus::Playing:
            Play(dt);
            return;
        case MovieStatus::StopProcessing:
            // Only what was read from the source is dropped; source_ stays, so Start can play the
            // same movie again.
            layout_.reset();
            info_.reset();
            current_frame_ = -1;
            time_ = 0.0;
            Enter(MovieStatus::Stop);
            return;
        case MovieStatus::Stop:
        case MovieStatus::PlayEnd:
        case MovieStatus::Error:
            return;
    }
}

void MoviePlayer::UpdateAll(float dt) {
    // Strong references are gathered first, because a listener may create or release players
    // during the walk. A player made in this pass gets its first update in the next one.
    std::vector<std::shared_ptr<MoviePlayer>> live;
    for (const auto& weak : Players()) {
        if (auto player = weak.lock()) {
            live.push_back(std::move(player));
        }
    }
    std::erase_if(Players(), [](const auto& p) { return p.expired(); });
    for (const auto& player : live) {
        player->Update(dt);
    }
}

void MoviePlayer::Install() {
    engine::InsertLoopSystemOnce(engine::LoopSystem::Of<StepTag>(
                                      "MovieUpdate", [] { UpdateAll(engine::Time::deltaTime()); }),
                                  engine::loop_names::kUpdate, engine::LoopPlace::After,
                                  engine::loop_names::kComponentsUpdate);
}

}  // namespace middleware::media
