// The movie player's status.
#pragma once

namespace middleware::media {

enum class MovieStatus { Stop, Prep, Ready, Playing, PlayEnd, Error };

}  // namespace middleware::media
