// A track of a timeline: the clip type it holds, what it binds, its clips and its markers. Track
// types derive from it and name their clip type and binding kind.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/middleware/timeline/ClipAsset.h"
#include "platform/middleware/timeline/Marker.h"
#include "platform/middleware/timeline/TimelineTypes.h"

namespace engine {
class SceneObject;
}

namespace middleware::timeline {

// One clip on a track: a span of the timeline and its asset.
struct TimelineClip {
    std::string displayName;
    double start = 0.0;     // seconds from the timeline's start
    double duration = 0.0;  // seconds
    double clipIn = 0.0;    // seconds skipped at the clip's start (clip-in capable types only)
    std::shared_ptr<ClipAsset> asset;

    double end() const { return start + duration; }
};

class TrackAsset {
public:
    TrackAsset(std::string clipType, BindingKind binding)
        : clip_type_(std::move(clipType)), binding_(binding) {}
    virtual ~TrackAsset() = default;

    virtual const char* typeName() const = 0;
    // The clip asset type name this track holds.
    const std::string& clipType() const { return clip_type_; }
    BindingKind bindingKind() const { return binding_; }

    std::string name;
    // Muted tracks are left out of the graph.
    bool muted = false;

    // Adds a clip; throws ArgumentError when its asset is missing or of another type, when the
    // start or duration is negative or not finite, or a clip-in offset is given to a type
    // without that capability.
    TimelineClip& AddClip(TimelineClip clip);
    const std::vector<TimelineClip>& clips() const { return clips_; }
    // Adds a marker; throws ArgumentError for a missing marker or a negative or non-finite time.
    void AddMarker(std::shared_ptr<Marker> marker);
    const std::vector<std::shared_ptr<Marker>>& markers() const { return markers_; }

    // The end of the last clip or marker.
    double duration() const;

    // Told the director's owner object when the director builds its graph, before the track's
    // clips get their behaviours.
    virtual void OnCreateBehaviours(engine::SceneObject& owner) { (void)owner; }

private:
    std::string clip_type_;
    BindingKind binding_;
    std::vector<TimelineClip> clips_;
    std::vector<std::shared_ptr<Marker>> markers_;
};

}  // namespace middleware::timeline
