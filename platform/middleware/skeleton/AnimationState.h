// Plays animations on numbered tracks and poses a skeleton from them. Update advances every
// track on the state's time scale and raises the event signal for each event key passed, in key
// order and each once (also across a loop's wrap); Apply poses the bones. Main thread only.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/Callback.h"
#include "platform/core/Object.h"
#include "platform/middleware/skeleton/SkeletonData.h"
#include "platform/middleware/skeleton/SkeletonEvent.h"
#include "platform/middleware/skeleton/TrackEntry.h"

namespace middleware::skeleton {

class Skeleton;

class AnimationState : public engine::Object {
public:
    using EventSignal =
        engine::Callback<void(std::shared_ptr<TrackEntry>, std::shared_ptr<SkeletonEvent>)>;

    AnimationState() = default;
    explicit AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

    // The data the named animations are looked up in (null for a state made without it).
    const std::shared_ptr<const SkeletonData>& data() const { return data_; }

    float timeScale = 1.0f;
    EventSignal Event;

    // Replaces what the track plays. Throws engine::ArgumentError for a negative track or a
    // missing animation (by name: one the data does not have).
    std::shared_ptr<TrackEntry> SetAnimation(int track, std::shared_ptr<const Animation> animation,
                                             bool loop);
    std::shared_ptr<TrackEntry> SetAnimation(int track, std::string_view name, bool loop);
    // Null when the track plays nothing.
    std::shared_ptr<TrackEntry> GetCurrent(int track) const;
    void ClearTrack(int track);
    void ClearTracks();

    // Advances every track by dt x timeScale seconds (a step that is not finite or not positive
    // moves nothing) and raises the events passed.
    void Update(float dt);
    // Poses the skeleton's bones: setup pose, then each track in order of its number.
    void Apply(Skeleton& skeleton) const;

private:
    void RaiseEvents(const std::shared_ptr<TrackEntry>& entry, float from, float to,
                     bool includeFrom);

    std::shared_ptr<const SkeletonData> data_;
    std::vector<std::shared_ptr<TrackEntry>> tracks_;
};

}  // namespace middleware::skeleton
