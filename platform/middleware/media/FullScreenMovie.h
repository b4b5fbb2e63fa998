// The device's full-screen movie playback: a movie file played over the whole screen on a
// background colour, scaled by a mode, with a control mode that says whether a touch or click
// cancels it. Nothing is shown here: the file plays through a movie player, headless, and tests
// read what was asked and send the cancelling touch. One movie at a time; a new request replaces
// the one playing. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Color.h"
#include "platform/middleware/media/MoviePlayer.h"

namespace middleware::media {

// The engine's numbering.
enum class FullScreenMovieControlMode : int32_t {
    Full = 0,
    Minimal = 1,
    CancelOnInput = 2,
    Hidden = 3
};
enum class FullScreenMovieScalingMode : int32_t {
    None = 0,
    AspectFit = 1,
    AspectFill = 2,
    Fill = 3
};

struct FullScreenMovieRequest {
    std::string path;
    engine::Color background;
    FullScreenMovieControlMode controlMode = FullScreenMovieControlMode::Full;
    FullScreenMovieScalingMode scalingMode = FullScreenMovieScalingMode::AspectFit;
};

class FullScreenMovie {
public:
    // Plays the movie file at path (relative to the streaming root unless absolute); a file that
    // cannot be read plays as bad data, ending in Error. Installs the per-frame steps it needs.
    static void Play(const std::string& path, const engine::Color& background,
                     FullScreenMovieControlMode controlMode,
                     FullScreenMovieScalingMode scalingMode);
    // The last request, for tests; nothing before the first.
    static const std::optional<FullScreenMovieRequest>& lastRequest();
    // Playing: started and neither ended, failed nor cancelled.
    static bool isPlaying();
    static int32_t cancelCount();
    // The player of the current movie, or null.
    static MoviePlayer* player();
    // One frame: in CancelOnInput mode a touch that begins or a mouse button pressed this frame
    // stops the movie. The frame loop runs it before the players advance.
    static void CheckInput();
    static void Reset();
};

}  // namespace middleware::media
