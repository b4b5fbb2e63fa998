// A timeline asset: named tracks in order. Built in code or read from its JSON form
// (TimelineReader.h).
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/middleware/timeline/TrackAsset.h"

namespace middleware::timeline {

class TimelineAsset : public engine::Object {
public:
    using engine::Object::Object;

    // Adds a track and returns it; throws ArgumentError for a missing one.
    TrackAsset* AddTrack(std::shared_ptr<TrackAsset> track);
    template <class T>
    T* AddTrack(std::string trackName = {}) {
        auto track = std::make_shared<T>();
        track->name = std::move(trackName);
        return static_cast<T*>(AddTrack(std::move(track)));
    }
    const std::vector<std::shared_ptr<TrackAsset>>& tracks() const { return tracks_; }

    // The end of the last clip or marker of any track.
    double duration() const;

private:
    std::vector<std::shared_ptr<TrackAsset>> tracks_;
};

}  // namespace middleware::timeline
