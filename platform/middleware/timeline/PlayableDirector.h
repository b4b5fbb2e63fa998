// The director: the component on a timeline's owner object. It holds the timeline asset and the
// objects bound to its tracks, builds the graph of clip behaviours on Play, and advances on
// scaled time in the timeline step at the head of the "PreLateUpdate" phase (InstallTimelineStep).
//
// Frame contract: the first timeline step after a Play that built the graph (or after the time
// was set) evaluates the play head where it is; every other step of a playing director first
// advances it by the frame's scaled delta. An evaluation starts
// the clips whose span [start, end) holds the play head (start step, then the per-frame step),
// pauses the clips that played and no longer hold it, and then delivers the notification markers
// the play head passed (those at the time a play started or the time was set, included). When
// the play head reaches the end of the timeline the director stops. Exceptions thrown by a
// behaviour or a receiver are logged and the evaluation goes on.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/middleware/timeline/ClipBehaviour.h"
#include "platform/middleware/timeline/TimelineAsset.h"

namespace engine {

enum class PlayState { Paused = 0, Playing = 1 };

class PlayableDirector : public Component {
public:
    static constexpr const char* kTypeName = "PlayableDirector";

    PlayableDirector();
    ~PlayableDirector() override;

    // Registers the component type under kTypeName; start-up code calls it.
    static void Register();

    const std::shared_ptr<middleware::timeline::TimelineAsset>& playableAsset() const {
        return asset_;
    }
    // A new asset stops the current graph first.
    void set_playableAsset(std::shared_ptr<middleware::timeline::TimelineAsset> asset);

    // Binds an object to a track of the asset: a scene object, a camera or a transform as the
    // track's binding kind asks; null clears it. Throws ArgumentError for another kind, a track
    // that binds nothing, or a missing track.
    void SetGenericBinding(const middleware::timeline::TrackAsset* track, Handle<Object> object);
    // The bound object, or null (none, or destroyed).
    Object* GetGenericBinding(const middleware::timeline::TrackAsset* track) const;

    // Starts (or resumes) playing; builds the graph when there is none. Nothing without an
    // asset.
    void Play();
    // Pauses the playing clips and keeps the graph and the play head.
    void Pause();
    // Pauses the playing clips, stops the graph and puts the play head back to 0.
    void Stop();

    PlayState state() const { return state_; }
    // Seconds on the timeline.
    double time() const { return time_; }
    // Moves the play head; the next evaluation delivers markers at the new time.
    void set_time(double seconds);
    double duration() const;
    // Whether Play built the graph and no Stop came since.
    bool hasGraph() const { return graph_built_; }

    // Starts playing when the component starts.
    bool playOnAwake = true;

    // The timeline step: every playing director on an enabled component, in enable order.
    static void StepAll(float deltaTime);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Fields: playOnAwake (bool), optional. Throws ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    struct ClipState {
        const middleware::timeline::TrackAsset* track;
        const middleware::timeline::TimelineClip* clip;
        std::shared_ptr<middleware::timeline::ClipBehaviour> behaviour;
        bool playing = false;
    };

    void BuildGraph();
    void Advance(float deltaTime);
    void Evaluate(float deltaTime);
    void DeliverMarkers(double from, double to, bool inclusive);
    void PauseClips(float deltaTime);
    Object* Bound(const middleware::timeline::TrackAsset& track) const;
    middleware::timeline::FrameInfo InfoFor(const ClipState& state, float deltaTime) const;

    std::shared_ptr<middleware::timeline::TimelineAsset> asset_;
    std::map<const middleware::timeline::TrackAsset*, Handle<Object>> bindings_;
    std::vector<ClipState> clips_;
    bool graph_built_ = false;
    PlayState state_ = PlayState::Paused;
    double time_ = 0.0;
    // Counts graph builds and stops, so a loop over the clips notices that a behaviour or a
    // receiver stopped or rebuilt the graph under it.
    uint64_t graph_generation_ = 0;
    // The next evaluation holds the play head and delivers markers at it (a play began or the
    // time was set).
    bool fresh_ = true;
};

// Puts the timeline step (`StepAll` with the frame's scaled delta) at the head of the frame
// loop's "PreLateUpdate" phase, once. Throws InvalidOperationError when the loop has no such phase.
void InstallTimelineStep();

}  // namespace engine
