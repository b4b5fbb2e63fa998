// The behaviour of one clip in a built timeline graph: told when the clip starts playing, each
// frame while it plays, when it stops playing (clip end, director pause or stop) and when the
// graph stops. Clip assets make each clip's behaviour as a copy of their template.
#pragma once

#include <memory>

#include "platform/middleware/timeline/TimelineTypes.h"

namespace middleware::timeline {

class ClipBehaviour {
public:
    virtual ~ClipBehaviour() = default;

    virtual void OnBehaviourPlay(const FrameInfo& info) { (void)info; }
    virtual void ProcessFrame(const FrameInfo& info) { (void)info; }
    virtual void OnBehaviourPause(const FrameInfo& info) { (void)info; }
    virtual void OnGraphStop() {}

    // A copy of this behaviour with its authored values (a clip's own behaviour).
    virtual std::shared_ptr<ClipBehaviour> Clone() const = 0;
};

// Clone() by the copy constructor of the behaviour type.
template <class Derived, class Base = ClipBehaviour>
class ClipBehaviourOf : public Base {
public:
    std::shared_ptr<ClipBehaviour> Clone() const override {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }
};

}  // namespace middleware::timeline
