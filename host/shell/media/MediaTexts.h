// The screen shooter's and movie player's fixed texts.
#pragma once

namespace media_texts {

inline constexpr const char* kPlayMovie = "playermovie:";

}  // namespace media_texts
