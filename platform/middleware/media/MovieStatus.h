// The movie player's states, numbered as the state callbacks index them (docs/movies.md gives the
// order the player walks them).
#pragma once

#include <cstdint>

namespace middleware::media {

enum class MovieStatus : int32_t {
    Stop = 0,               // nothing playing
    DecodingHeader = 1,     // reading the movie's header
    WaitingPrep = 2,        // header read, the movie information known
    Prep = 3,               // preparing the first frame
    Ready = 4,              // the first frame decoded
    Playing = 5,            // frames follow the clock
    PlayEnd = 6,            // the last frame's time has passed
    Error = 7,              // bad or missing data
    StopProcessing = 8,     // Stop was asked; Stop follows in the next frame
    ReadyForRendering = 9,  // the first frame is in the texture
};

inline constexpr int32_t kMovieStatusCount = 10;

// How many frames the player may skip in one update to keep up with the clock.
enum class MaxFrameDrop : int32_t {
    Infinite = -1,
    Disabled = 0,
    One = 1,
    Two = 2,
    Three = 3,
    Four = 4,
    Five = 5,
    Six = 6,
    Seven = 7,
    Eight = 8,
    Nine = 9,
    Ten = 10,
};

}  // namespace middleware::media
