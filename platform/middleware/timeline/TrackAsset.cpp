/*
 * Checks clips and markers before they are stored, so a rejected one leaves the track as it was,
 * and derives the track's length from both lists on request.
 */
#include "platform/middleware/timeline/TrackAsset.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Errors.h"

namespace middleware::timeline {
namespace {

bool NonNegativeFinite(double value) {
    return std::isfinite(value) && value >= 0.0;
}

}  // namespace

TimelineClip& TrackAsset::AddClip(TimelineClip clip) {
    const std::string where = std::string(typeName()) + " '" + name + "': ";
    if (!clip.asset) {
        throw engine::ArgumentError(where + "a clip needs an asset");
    }
    if (clip_type_ != clip.asset->typeName()) {
        throw engine::ArgumentError(where + "holds " + clip_type_ + " clips, not " +
                                    clip.asset->typeName());
    }
    // The end is tested as well because two finite values can overflow when added: 1e308 + 1e308
    // is infinity.
    if (!NonNegativeFinite(clip.start) || !NonNegativeFinite(clip.duration) ||
        !NonNegativeFinite(clip.end())) {
        throw engine::ArgumentError(where + "clip start and duration must be finite, not negative");
    }
    if (!NonNegativeFinite(clip.clipIn)) {
        throw engine::ArgumentError(where + "clipIn must be finite, not negative");
    }
    // An offset of 0 means none and is accepted for every clip type.
    if (clip.clipIn != 0.0 && !HasCap(clip.asset->clipCaps(), ClipCaps::ClipIn)) {
        throw engine::ArgumentError(where + clip_type_ + " clips have no clip-in");
    }
    clips_.push_back(std::move(clip));
    // The reference points into the vector, so a later AddClip may reallocate and leave it
    // dangling.
    return clips_.back();
}

void TrackAsset::AddMarker(std::shared_ptr<Marker> marker) {
    if (!marker) {
        throw engine::ArgumentError(std::string(typeName()) + ": a missing marker");
    }
    if (!NonNegativeFinite(marker->time)) {
        throw engine::ArgumentError(std::string(typeName()) +
                                    ": marker time must be finite, not negative");
    }
    markers_.push_back(std::move(marker));
}

// Takes the latest end, whatever the order of adding: a clip at 2 lasting 3 and a marker at 7 give
// 7, and an empty track gives 0.
double TrackAsset::duration() const {
    double end = 0.0;
    for (const TimelineClip& clip : clips_) {
        end = std::max(end, clip.end());
    }
    for (const auto& marker : markers_) {
        end = std::max(end, marker->time);
    }
    return end;
}

}  // namespace middleware::timeline
