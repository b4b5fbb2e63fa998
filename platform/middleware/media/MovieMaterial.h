// The movie-material component: the renderer form of the movie component under its own type name,
// played and stopped by animation events and controls.
#pragma once

#include "platform/middleware/media/MovieController.h"

namespace middleware::media {

class MovieMaterial : public MovieController {
public:
    static constexpr const char* kTypeName = "MovieMaterial";
};

}  // namespace middleware::media
