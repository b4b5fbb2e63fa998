// Plays or stops one of a list of movie-material components by index, for animation events and
// interface controls.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/middleware/media/MovieMaterial.h"

class MovieAniCtrl : public engine::Component {
public:
    static constexpr const char* kTypeName = "MovieAniCtrl";

    std::vector<engine::Handle<middleware::media::MovieMaterial>> _movieArr;

    // ArgumentError for an index outside _movieArr; nothing is played or stopped then.
    void PlayMovie(int32_t i);
    void StopMovie(int32_t i);

    // _movieArr: an array of {"instanceID": <id>} of movie-material components (null for none).
    void LoadFields(const nlohmann::json& fields) override;

private:
    middleware::media::MovieMaterial* At(int32_t i) const;
};
