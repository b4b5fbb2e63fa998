// Full-screen movie playback for the application: the movie file at a path played on an opaque
// black background, fitted to its aspect ratio; mode 1 hides the controls and cannot be
// cancelled, every other mode is cancelled by a touch. No caller in the host, no script table.
#pragma once

#include <string>

class MoviePlayer {
public:
    static void PlayFullScreenMovie(const std::string& path, int mode);
};
