// What one track of an animation state plays: the animation, whether it loops, and how far it has
// run.
#pragma once

#include <memory>

#include "platform/core/Object.h"
#include "platform/middleware/skeleton/SkeletonData.h"

namespace middleware::skeleton {

class TrackEntry : public engine::Object {
public:
    using engine::Object::Object;
    TrackEntry(int track, std::shared_ptr<const Animation> animation, bool loop)
        : engine::Object(animation ? animation->name : std::string()),
          trackIndex(track),
          loop(loop),
          animation_(std::move(animation)) {}

    int trackIndex = 0;
    bool loop = false;
    float trackTime = 0.0f;  // seconds since the entry was set, on the state's scaled time

    const std::shared_ptr<const Animation>& animation() const { return animation_; }
    // The time the pose is taken at: wrapped for a looping entry, held at the end otherwise.
    float AnimationTime() const;

private:
    friend class AnimationState;
    std::shared_ptr<const Animation> animation_;
    bool started_ = false;  // an event key at time 0 fires on the entry's first step
};

}  // namespace middleware::skeleton
