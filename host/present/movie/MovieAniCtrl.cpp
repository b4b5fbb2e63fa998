/*
 * Looks up a movie by index and passes the play or stop request to it. At does the checking for
 * both calls, and LoadFields fills the list they share.
 */
#include "host/present/movie/MovieAniCtrl.h"

#include <string>

#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/Errors.h"

namespace md = middleware::media;

md::MovieMaterial* MovieAniCtrl::At(int32_t i) const {
    if (i < 0 || static_cast<size_t>(i) >= _movieArr.size()) {
        // The signed cast makes an empty list read as "outside 0..-1" instead of a wrapped
        // unsigned number.
        throw engine::ArgumentError("movie index " + std::to_string(i) + " is outside 0.." +
                                    std::to_string(static_cast<int64_t>(_movieArr.size()) - 1));
    }
    md::MovieMaterial* movie = _movieArr[static_cast<size_t>(i)].get();
    if (!movie) {
        throw engine::MissingReferenceError("movie material " + std::to_string(i) + " is missing");
    }
    return movie;
}

void MovieAniCtrl::PlayMovie(int32_t i) {
    At(i)->Play();
}

void MovieAniCtrl::StopMovie(int32_t i) {
    At(i)->Stop();
}

void MovieAniCtrl::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw engine::ArgumentError("MovieAniCtrl fields must be an object");
    }
    auto it = fields.find("_movieArr");
    if (it == fields.end()) {
        return;
    }
    if (!it->is_array()) {
        throw engine::ArgumentError("_movieArr must be an array");
    }
    // Filled aside and moved in at the end, so a bad entry leaves the old list intact. A null
    // entry keeps its place, so later indexes do not shift, and playing it raises
    // MissingReferenceError.
    std::vector<engine::Handle<md::MovieMaterial>> movies;
    for (const auto& entry : *it) {
        auto* movie = engine::ReferencedObject<md::MovieMaterial>(entry);
        if (!entry.is_null() && !movie) {
            throw engine::ArgumentError("_movieArr must name movie-material components");
        }
        movies.push_back(engine::HandleOf(movie));
    }
    _movieArr = std::move(movies);
}
