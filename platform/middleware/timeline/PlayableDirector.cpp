/*
 * Plays a timeline by keeping one state per clip of its unmuted tracks and comparing each clip's
 * range with the play head. One loop step advances the enabled directors; each moves its time,
 * calls the clip behaviours and then delivers the markers it passed. Those calls may pause, stop
 * or rebuild the same director, so `graph_generation_` changes with every build and teardown, and
 * loops over the clips end when it differs. `fresh_` marks a position that has not been evaluated
 * yet, so the next step shows it before time moves on.
 */
#include "platform/middleware/timeline/PlayableDirector.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/LoopInsert.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace engine {
namespace {

namespace tl = middleware::timeline;

// Never destroyed: directors held by scenes that outlive static destruction still leave the list.
std::vector<PlayableDirector*>& Enabled() {
    static auto* enabled = new std::vector<PlayableDirector*>();
    return *enabled;
}

void Leave(PlayableDirector* director) {
    auto& enabled = Enabled();
    enabled.erase(std::remove(enabled.begin(), enabled.end(), director), enabled.end());
}

// Runs one call of a behaviour or receiver; its failure is logged, the evaluation goes on.
template <class F>
void Guarded(F&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        Log::Exception(error);
    }
}

struct TimelineStepTag {};

}  // namespace

PlayableDirector::PlayableDirector() = default;
PlayableDirector::~PlayableDirector() {
    // The list holds raw pointers, so a director must be out of it before its memory goes.
    Leave(this);
}

void PlayableDirector::Register() {
    ComponentRegistry::Register<PlayableDirector>(kTypeName);
}

void PlayableDirector::set_playableAsset(std::shared_ptr<tl::TimelineAsset> asset) {
    // Clip states point into the old asset's tracks and clips, so the graph has to go before the
    // asset is released. Bindings are keyed by track pointer and mean nothing for another asset.
    Stop();
    bindings_.clear();
    asset_ = std::move(asset);
}

void PlayableDirector::SetGenericBinding(const tl::TrackAsset* track, Handle<Object> object) {
    if (track == nullptr) {
        throw ArgumentError("PlayableDirector: a missing track");
    }
    // An empty handle removes the binding, whatever kind the track takes.
    if (!object) {
        bindings_.erase(track);
        return;
    }
    Object* raw = object.get();
    bool fits = false;
    switch (track->bindingKind()) {
        case tl::BindingKind::None:
            throw ArgumentError("PlayableDirector: track '" + track->name + "' binds nothing");
        case tl::BindingKind::SceneObject:
            fits = dynamic_cast<SceneObject*>(raw) != nullptr;
            break;
        case tl::BindingKind::Camera:
            fits = dynamic_cast<Camera*>(raw) != nullptr;
            break;
        case tl::BindingKind::Transform:
            fits = dynamic_cast<Transform*>(raw) != nullptr;
            break;
    }
    // Checked before storing, so a refused object leaves the earlier binding in place.
    if (!fits) {
        throw ArgumentError("PlayableDirector: track '" + track->name +
                            "' takes another kind of object");
    }
    bindings_[track] = std::move(object);
}

Object* PlayableDirector::GetGenericBinding(const tl::TrackAsset* track) const {
    auto it = bindings_.find(track);
    return it == bindings_.end() ? nullptr : it->second.get();
}

Object* PlayableDirector::Bound(const tl::TrackAsset& track) const {
    return GetGenericBinding(&track);
}

double PlayableDirector::duration() const {
    return asset_ ? asset_->duration() : 0.0;
}

void PlayableDirector::set_time(double seconds) {
    if (!std::isfinite(seconds)) {
        throw ArgumentError("PlayableDirector: time must be finite");
    }
    // Negative times become 0. A time past the end is kept here and cut to the duration by the
    // next step.
    time_ = std::max(0.0, seconds);
    // The next step evaluates exactly this time, so markers jumped over are not delivered.
    fresh_ = true;
}

void PlayableDirector::BuildGraph() {
    clips_.clear();
    SceneObject* owner = sceneObject();
    for (const auto& track : asset_->tracks()) {
        if (track->muted) {
            continue;
        }
        if (owner != nullptr) {
            // Runs before the track's clips make their behaviours, so the track can prepare them.
            Guarded([&] { track->OnCreateBehaviours(*owner); });
        }
        for (const tl::TimelineClip& clip : track->clips()) {
            std::shared_ptr<tl::ClipBehaviour> behaviour;
            if (owner != nullptr) {
                Guarded([&] { behaviour = clip.asset->CreateBehaviour(*owner); });
            }
            // The clip is listed even when it has no behaviour or creating it failed; later calls
            // check for null.
            clips_.push_back(ClipState{track.get(), &clip, std::move(behaviour)});
        }
    }
    graph_built_ = true;
    ++graph_generation_;
    fresh_ = true;
}

void PlayableDirector::Play() {
    if (!asset_) {
        return;
    }
    // After a pause the graph still exists, so playback goes on from the same time with the same
    // behaviours.
    if (!graph_built_) {
        BuildGraph();
    }
    state_ = PlayState::Playing;
}

void PlayableDirector::Pause() {
    if (state_ != PlayState::Playing) {
        return;
    }
    state_ = PlayState::Paused;
    PauseClips(0.0f);
}

void PlayableDirector::Stop() {
    state_ = PlayState::Paused;
    if (graph_built_) {
        // Clips are paused while the graph and time still stand, so their frame info carries the
        // position where playback stopped.
        PauseClips(0.0f);
        std::vector<ClipState> clips;
        // The list is moved out first, so an `OnGraphStop` that calls back into the director finds
        // no graph and cannot disturb this loop.
        clips.swap(clips_);
        graph_built_ = false;
        ++graph_generation_;
        for (ClipState& clip : clips) {
            if (clip.behaviour) {
                Guarded([&] { clip.behaviour->OnGraphStop(); });
            }
        }
    }
    time_ = 0.0;
    fresh_ = true;
}

tl::FrameInfo PlayableDirector::InfoFor(const ClipState& state, float deltaTime) const {
    tl::FrameInfo info;
    info.director = const_cast<PlayableDirector*>(this);
    info.bound = Bound(*state.track);
    // At time 5, a clip starting at 3 with `clipIn` 1 gets local time 3.
    info.localTime = time_ - state.clip->start + state.clip->clipIn;
    info.duration = state.clip->duration;
    info.deltaTime = deltaTime;
    return info;
}

void PlayableDirector::PauseClips(float deltaTime) {
    const uint64_t generation = graph_generation_;
    for (size_t i = 0; i < clips_.size() && generation == graph_generation_; ++i) {
        ClipState& state = clips_[i];
        if (state.playing) {
            // Cleared before the call, so a nested pause or stop does not tell this clip twice.
            state.playing = false;
            // The copy keeps the behaviour alive if its own call drops the graph; `state` must not
            // be used after that call.
            const std::shared_ptr<tl::ClipBehaviour> behaviour = state.behaviour;
            if (behaviour) {
                const tl::FrameInfo info = InfoFor(state, deltaTime);
                Guarded([&] { behaviour->OnBehaviourPause(info); });
            }
        }
    }
}

void PlayableDirector::Evaluate(float deltaTime) {
    const uint64_t generation = graph_generation_;
    for (size_t i = 0; i < clips_.size() && generation == graph_generation_; ++i) {
        ClipState& state = clips_[i];
        // The end is exclusive: of two clips covering 0 to 2 and 2 to 4, only the second is inside
        // at time 2.
        const bool inside = state.clip->start <= time_ && time_ < state.clip->end();
        const tl::FrameInfo info = InfoFor(state, deltaTime);
        if (inside) {
            const bool starting = !state.playing;
            state.playing = true;
            // The behaviour stays alive through its calls even if they stop the graph.
            const std::shared_ptr<tl::ClipBehaviour> behaviour = state.behaviour;
            if (behaviour) {
                if (starting) {
                    Guarded([&] { behaviour->OnBehaviourPlay(info); });
                }
                // `OnBehaviourPlay` may have stopped or rebuilt the graph, in which case this
                // frame no longer belongs to it.
                if (generation == graph_generation_) {
                    Guarded([&] { behaviour->ProcessFrame(info); });
                }
            }
        } else if (state.playing) {
            state.playing = false;
            const std::shared_ptr<tl::ClipBehaviour> behaviour = state.behaviour;
            if (behaviour) {
                Guarded([&] { behaviour->OnBehaviourPause(info); });
            }
        }
    }
}

void PlayableDirector::DeliverMarkers(double from, double to, bool inclusive) {
    // A receiver may change the asset or stop the graph: deliver what this evaluation passed.
    const std::shared_ptr<tl::TimelineAsset> asset = asset_;
    SceneObject* owner = sceneObject();
    for (const auto& track : asset->tracks()) {
        if (track->muted) {
            continue;
        }
        // Receivers are looked up on a scene object: the director's own for a track that binds
        // nothing, otherwise the bound object or the one its bound component sits on. An unbound
        // track of another kind delivers nothing.
        SceneObject* target = nullptr;
        if (track->bindingKind() == tl::BindingKind::None) {
            target = owner;
        } else if (Object* bound = Bound(*track)) {
            if (auto* object = dynamic_cast<SceneObject*>(bound)) {
                target = object;
            } else if (auto* component = dynamic_cast<Component*>(bound)) {
                target = component->sceneObject();
            }
        }
        if (target == nullptr) {
            continue;
        }
        for (const auto& marker : track->markers()) {
            // The start is normally exclusive, so a marker on the boundary of two steps fires
            // once: with steps 0 to 0.5 and 0.5 to 1, a marker at 0.5 belongs to the first. A
            // fresh step has equal `from` and `to` and includes markers at exactly that time.
            const bool passed = (inclusive ? marker->time >= from : marker->time > from) &&
                                marker->time <= to;
            auto* notification = dynamic_cast<tl::Notification*>(marker.get());
            if (!passed || notification == nullptr) {
                continue;
            }
            // Held for the delivery: a receiver may destroy another one.
            std::vector<std::shared_ptr<Object>> receivers;
            for (tl::NotificationReceiver* receiver :
                 target->GetComponents<tl::NotificationReceiver>()) {
                if (auto* component = dynamic_cast<Component*>(receiver)) {
                    receivers.push_back(component->weak_from_this().lock());
                }
            }
            for (const auto& held : receivers) {
                // An earlier receiver may have destroyed this one while the shared pointer still
                // holds its memory.
                if (held && !held->IsDestroyed()) {
                    auto* receiver = dynamic_cast<tl::NotificationReceiver*>(held.get());
                    Guarded([&] { receiver->OnNotify(*this, *notification); });
                }
            }
        }
    }
}

void PlayableDirector::Advance(float deltaTime) {
    if (state_ != PlayState::Playing || !graph_built_ || !asset_) {
        return;
    }
    // A behaviour or receiver may destroy this director; its memory stays until the step ends.
    const std::shared_ptr<Object> keep = weak_from_this().lock();
    const double from = time_;
    const bool inclusive = fresh_;
    // A fresh position is evaluated without moving, with a delta of 0, so starting at 0 shows time
    // 0 first.
    if (!fresh_) {
        time_ += deltaTime;
    }
    fresh_ = false;
    const double end = duration();
    const bool ended = time_ >= end;
    if (ended) {
        // Cut to the end so that markers there are still passed: with duration 2, a step of 0.1
        // from 1.95 covers 1.95 to 2.
        time_ = end;
    }
    Evaluate(inclusive ? 0.0f : deltaTime);
    // The behaviours may have destroyed the director or cleared its asset, which marker delivery
    // reads.
    if (IsDestroyed() || !asset_) {
        return;
    }
    DeliverMarkers(from, time_, inclusive);
    // If a callback has already paused or stopped playback, that result is left alone.
    if (ended && state_ == PlayState::Playing && !IsDestroyed()) {
        Stop();
    }
}

void PlayableDirector::StepAll(float deltaTime) {
    // Steps may enable, disable or destroy directors, so the loop walks a copy. Each pointer is
    // looked up in the live list before use, as it may no longer be valid; a director enabled
    // during the step waits for the next one.
    const std::vector<PlayableDirector*> snapshot = Enabled();
    for (PlayableDirector* director : snapshot) {
        const auto& enabled = Enabled();
        if (std::find(enabled.begin(), enabled.end(), director) != enabled.end()) {
            director->Advance(deltaTime);
        }
    }
}

void PlayableDirector::Start() {
    if (playOnAwake) {
        Play();
    }
}

void PlayableDirector::OnEnable() {
    auto& enabled = Enabled();
    // Keeps a director in the list once, so it advances once per step.
    if (std::find(enabled.begin(), enabled.end(), this) == enabled.end()) {
        enabled.push_back(this);
    }
}

void PlayableDirector::OnDisable() {
    // Only stepping ends here; state, time and graph are kept, so enabling the director again
    // continues from the same position.
    Leave(this);
}

void PlayableDirector::OnDestroy() {
    Stop();
}

void PlayableDirector::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw ArgumentError("PlayableDirector: fields must be an object");
    }
    // A missing key keeps the current value, and other keys are ignored.
    if (auto it = fields.find("playOnAwake"); it != fields.end()) {
        if (!it->is_boolean()) {
            throw ArgumentError("PlayableDirector: playOnAwake must be a boolean");
        }
        playOnAwake = it->get<bool>();
    }
}

nlohmann::json PlayableDirector::SaveFields() const {
    return {{"playOnAwake", playOnAwake}};
}

void InstallTimelineStep() {
    // Each run advances the enabled directors by that frame's delta time.
    InsertLoopSystemOnce(LoopSystem::Of<TimelineStepTag>(
                              "DirectorUpdate",
                              [] { PlayableDirector::StepAll(Time::deltaTime()); }),
                          loop_names::kPreLateUpdate);
}

}  // namespace engine
