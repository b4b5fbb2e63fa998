/*
 * Logs the path, then hands the movie to the platform's full-screen player, with the integer mode
 * translated into a control mode.
 */
#include "host/shell/media/MoviePlayer.h"

#include "host/shell/media/MediaTexts.h"
#include "platform/core/Log.h"
#include "platform/middleware/media/FullScreenMovie.h"

void MoviePlayer::PlayFullScreenMovie(const std::string& path, int mode) {
    namespace md = middleware::media;
    engine::Log::Info(std::string(media_texts::kPlayMovie) + path);
    // No mode is refused: 0, negative and unknown numbers take the second branch.
    const auto control = mode == 1 ? md::FullScreenMovieControlMode::Hidden
                                   : md::FullScreenMovieControlMode::CancelOnInput;
    md::FullScreenMovie::Play(path, engine::Color(0.0f, 0.0f, 0.0f, 1.0f), control,
                              md::FullScreenMovieScalingMode::AspectFit);
}
