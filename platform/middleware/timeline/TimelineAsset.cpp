/*
 * Appends tracks to a timeline and works out its length afresh at each call, so clips added to a
 * track later still count; an empty timeline lasts 0 seconds.
 */
#include "platform/middleware/timeline/TimelineAsset.h"

#include <algorithm>

#include "platform/core/Errors.h"

namespace middleware::timeline {

TrackAsset* TimelineAsset::AddTrack(std::shared_ptr<TrackAsset> track) {
    if (!track) {
        throw engine::ArgumentError("timeline: a missing track");
    }
    tracks_.push_back(std::move(track));
    return tracks_.back().get();
}

double TimelineAsset::duration() const {
    double end = 0.0;
    for (const auto& track : tracks_) {
        end = std::max(end, track->duration());
    }
    return end;
}

}  // namespace middleware::timeline
