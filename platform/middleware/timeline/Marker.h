// Markers of a track: a point in time. The signal emitter is the marker base that the director
// delivers as a notification when its play head passes it.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/core/Object.h"
#include "platform/middleware/timeline/TimelineTypes.h"

namespace middleware::timeline {

class Marker : public engine::Object {
public:
    // Seconds from the timeline's start.
    double time = 0.0;

    virtual const char* typeName() const = 0;
    // Authored values from the timeline file besides the time (untrusted): check and throw
    // ArgumentError; the default takes an empty object only.
    virtual void LoadFields(const nlohmann::json& fields);
};

class SignalEmitter : public Marker, public Notification {
public:
    static constexpr const char* kTypeName = "SignalEmitter";
    const char* typeName() const override { return kTypeName; }

    // Delivered also when playback starts after the marker's time (not modelled: the director
    // delivers markers its play head passes).
    bool retroactive = false;
    // Delivered only on the first pass of a looping timeline.
    bool emitOnce = false;

    // Fields: retroactive, emitOnce (booleans), each optional. Kinds that add fields read them
    // with LoadEmitterFields first and then their own.
    void LoadFields(const nlohmann::json& fields) override;

protected:
    // Reads the emitter's own two keys; returns the object without them.
    nlohmann::json LoadEmitterFields(const nlohmann::json& fields);
};

}  // namespace middleware::timeline
