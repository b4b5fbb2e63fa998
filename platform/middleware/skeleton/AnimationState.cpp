/*
 * Plays one animation per track and poses a skeleton from them. Update advances the time of each
 * track's entry and raises the event keys passed on the way; Apply then reads those times and
 * writes bone values, without advancing anything or raising events. Entries are compared by
 * identity: setting an animation makes a new entry even for the same animation, which is how a
 * running Update notices that a handler has replaced or cleared one.
 */
#include "platform/middleware/skeleton/AnimationState.h"

#include <cmath>

#include "platform/core/Errors.h"
#include "platform/middleware/skeleton/Skeleton.h"

namespace middleware::skeleton {
namespace {

// A single step never raises more whole loops than this, so a huge step cannot stall the frame.
constexpr int kMaxLoopsPerStep = 1000;

// Needs at least one key, which Apply checks, and keys in ascending time. Times outside the keys
// hold the first or last value. Between keys it is linear: with 10 at time 1 and 30 at time 3,
// time 1.5 gives a share of 0.25 and the value 15.
template <class Key, class Value>
float Sample(const std::vector<Key>& keys, float time, Value value) {
    if (time <= keys.front().time) {
        return value(keys.front());
    }
    for (size_t i = 1; i < keys.size(); ++i) {
        if (time < keys[i].time) {
            const Key& before = keys[i - 1];
            const float span = keys[i].time - before.time;
            const float share = span > 0.0f ? (time - before.time) / span : 1.0f;
            return value(before) + (value(keys[i]) - value(before)) * share;
        }
    }
    return value(keys.back());
}

}  // namespace

float TrackEntry::AnimationTime() const {
    const float duration = animation_ ? animation_->duration : 0.0f;
    if (duration <= 0.0f) {
        return 0.0f;
    }
    if (!loop) {
        return std::min(trackTime, duration);
    }
    // trackTime keeps growing over the loops, so 2.5 in an animation of 1 second reads as 0.5. A
    // time of exactly one duration reads as 0, the start of the next loop.
    return std::fmod(trackTime, duration);
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track,
                                                         std::shared_ptr<const Animation> animation,
                                                         bool loop) {
    if (track < 0) {
        throw engine::ArgumentError("track must be >= 0");
    }
    if (!animation) {
        throw engine::ArgumentError("animation cannot be null.");
    }
    if (tracks_.size() <= static_cast<size_t>(track)) {
        // Tracks skipped over get empty slots, so code walking tracks_ has to expect null entries.
        tracks_.resize(static_cast<size_t>(track) + 1);
    }
    auto entry = std::make_shared<TrackEntry>(track, std::move(animation), loop);
    tracks_[static_cast<size_t>(track)] = entry;
    return entry;
}

std::shared_ptr<TrackEntry> AnimationState::SetAnimation(int track, std::string_view name,
                                                         bool loop) {
    std::shared_ptr<const Animation> animation = data_ ? data_->FindAnimation(name) : nullptr;
    if (!animation) {
        throw engine::ArgumentError("Animation not found: " + std::string(name));
    }
    return SetAnimation(track, std::move(animation), loop);
}

std::shared_ptr<TrackEntry> AnimationState::GetCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= tracks_.size()) {
        return nullptr;
    }
    return tracks_[static_cast<size_t>(track)];
}

void AnimationState::ClearTrack(int track) {
    if (track >= 0 && static_cast<size_t>(track) < tracks_.size()) {
        // The slot is emptied but not erased, because erasing would shift the higher tracks to
        // other indices.
        tracks_[static_cast<size_t>(track)].reset();
    }
}

void AnimationState::ClearTracks() {
    tracks_.clear();
}

// Covers the keys after `from` up to and including `to`, so adjoining steps do not raise a key
// twice: with steps 0.2 to 0.5 and 0.5 to 0.8, a key at 0.5 belongs to the first. `includeFrom`
// adds the start itself, for keys at time 0 on a first step or a new loop.
void AnimationState::RaiseEvents(const std::shared_ptr<TrackEntry>& entry, float from, float to,
                                 bool includeFrom) {
    for (const EventKey& key : entry->animation()->events) {
        const bool after = includeFrom ? key.time >= from : key.time > from;
        if (!after || key.time > to) {
            continue;
        }
        // A handler may replace this entry; the keys of an entry no longer current stop there.
        if (GetCurrent(entry->trackIndex) != entry) {
            return;
        }
        if (Event) {
            Event.Invoke(entry, std::make_shared<SkeletonEvent>(key));
        }
    }
}

void AnimationState::Update(float dt) {
    const float delta = dt * timeScale;
    if (!std::isfinite(delta) || delta <= 0.0f) {
        return;
    }
    // Handlers may set animations: walk a copy of the tracks.
    const auto tracks = tracks_;
    for (const auto& entry : tracks) {
        // Skips entries that a handler on an earlier track has replaced or cleared. An entry set
        // by a handler is not in the copy and first advances in the next Update.
        if (!entry || GetCurrent(entry->trackIndex) != entry) {
            continue;
        }
        const float duration = entry->animation()->duration;
        const float before = entry->trackTime;
        const bool first = !entry->started_;
        entry->started_ = true;
        entry->trackTime += delta;
        const float after = entry->trackTime;
        if (!entry->loop || duration <= 0.0f) {
            // Once the end has been passed, no more events are raised. `first` still lets an
            // animation of zero duration raise its keys at time 0, and such an animation stays out
            // of the divisions below even when looping.
            if (first || before < duration) {
                RaiseEvents(entry, std::min(before, duration), std::min(after, duration), first);
            }
            continue;
        }
        // Looping: the rest of the current loop, whole loops, then the start of the last one.
        const double loopsBefore = std::floor(static_cast<double>(before) / duration);
        const double loopsAfter = std::floor(static_cast<double>(after) / duration);
        const float localBefore = static_cast<float>(before - loopsBefore * duration);
        const float localAfter = static_cast<float>(after - loopsAfter * duration);
        if (loopsAfter == loopsBefore) {
            RaiseEvents(entry, localBefore, localAfter, first);
            continue;
        }
        // With a duration of 1, a step from 0.75 to 3.25 raises the keys in 0.75 to 1, then two
        // whole loops, then 0 to 0.25.
        RaiseEvents(entry, localBefore, duration, first);
        // The limit is applied before the cast to int. It drops events only; trackTime has already
        // taken the full step.
        const double whole = std::min(loopsAfter - loopsBefore - 1.0, double{kMaxLoopsPerStep});
        for (int loop = 0; loop < static_cast<int>(whole); ++loop) {
            RaiseEvents(entry, 0.0f, duration, true);
        }
        RaiseEvents(entry, 0.0f, localAfter, true);
    }
}

void AnimationState::Apply(Skeleton& skeleton) const {
    skeleton.SetBonesToSetupPose();
    for (const auto& entry : tracks_) {
        if (!entry) {
            continue;
        }
        const float time = entry->AnimationTime();
        for (const BoneTimeline& timeline : entry->animation()->bones) {
            // The cast turns a negative bone index into a huge one, so this test rejects it too.
            if (static_cast<size_t>(timeline.bone) >= skeleton.bones().size()) {
                continue;  // an animation of other data
            }
            Bone& bone = *skeleton.bones()[static_cast<size_t>(timeline.bone)];
            if (!timeline.rotate.empty()) {
                // Keys are offsets from the setup pose: a setup rotation of 30 and a key of 15
                // give 45. As the sum starts from data() and not from the bone's present value, a
                // higher track replaces what a lower one wrote to the same bone. Angles are not
                // wrapped, so halfway from 350 to 10 is 180.
                bone.rotation =
                    bone.data().rotation +
                    Sample(timeline.rotate, time, [](const RotateKey& k) { return k.angle; });
            }
            if (!timeline.translate.empty()) {
                bone.x = bone.data().x + Sample(timeline.translate, time,
                                                [](const TranslateKey& k) { return k.x; });
                bone.y = bone.data().y + Sample(timeline.translate, time,
                                                [](const TranslateKey& k) { return k.y; });
            }
        }
    }
}

}  // namespace middleware::skeleton
