/*
 * Holds the running tweens in one process-wide registry and moves them once per frame. Step asks
 * each descriptor to advance, takes finished ones off the list and then raises their callbacks.
 * Callers share ownership of the descriptors, so the `running_` flag, not the object's lifetime,
 * tells a walk in progress that a tween has ended. Every path that takes a tween off the list
 * therefore clears that flag too.
 */
#include "platform/middleware/tween/Tween.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/LoopInsert.h"
#include "platform/core/Time.h"

namespace middleware::tween {
namespace {

struct Registry {
    std::vector<std::shared_ptr<TweenDescriptor>> tweens;  // in the order made
    // Starts at 1 and is not rewound by Reset, so an id kept from before a Reset matches no later
    // tween.
    uint64_t next_id = 1;
};

Registry& State() {
    static Registry registry;
    return registry;
}

struct StepTag {};  // marks the library's entry in the frame loop

int64_t CurrentFrame() {
    return engine::Time::frameCount();
}

void Remove(const TweenDescriptor* tween) {
    auto& list = State().tweens;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [tween](const auto& entry) { return entry.get() == tween; }),
               list.end());
}

}  // namespace

std::shared_ptr<TweenDescriptor> Tween::Value(const engine::Object& target, float from, float to,
                                              float duration) {
    // Without an owner the weak reference would be expired from the start, and the first step
    // would drop the tween as if its target had gone.
    if (target.weak_from_this().expired()) {
        throw engine::ArgumentError("a tween target must be owned by a shared pointer");
    }
    auto& state = State();
    auto tween = std::make_shared<TweenDescriptor>(state.next_id++, target, from, to, duration,
                                                   CurrentFrame());
    state.tweens.push_back(tween);
    return tween;
}

std::shared_ptr<TweenDescriptor> Tween::Color(const engine::Object& target,
                                              const engine::Color& from, const engine::Color& to,
                                              float duration) {
    // The float tween carries only the eased share, 0 to 1; Update maps it onto the two colours
    // set here.
    auto tween = Value(target, 0.0f, 1.0f, duration);
    tween->color_from_ = from;
    tween->color_to_ = to;
    return tween;
}

// They stop counting as running before any completion runs.
void Tween::CancelWhere(const std::function<bool(const TweenDescriptor&)>& match,
                        bool callOnComplete) {
    // Matches are collected first because Remove changes the list being walked. These shared
    // pointers also keep the descriptors alive until their completions have run, and tweens made
    // by those completions are not cancelled.
    std::vector<std::shared_ptr<TweenDescriptor>> cancelled;
    for (const auto& tween : State().tweens) {
        if (match(*tween)) {
            cancelled.push_back(tween);
        }
    }
    for (const auto& tween : cancelled) {
        tween->running_ = false;
        Remove(tween.get());
    }
    if (!callOnComplete) {
        return;
    }
    for (const auto& tween : cancelled) {
        tween->Complete();
    }
}

void Tween::Cancel(const engine::Object& target, bool callOnComplete) {
    CancelWhere([&](const TweenDescriptor& tween) { return tween.target() == &target; },
                callOnComplete);
}

void Tween::Cancel(uint64_t id, bool callOnComplete) {
    CancelWhere([&](const TweenDescriptor& tween) { return tween.id() == id; }, callOnComplete);
}

bool Tween::IsTweening(uint64_t id) {
    const auto& list = State().tweens;
    return std::any_of(list.begin(), list.end(),
                       [&](const auto& tween) { return tween->id_ == id; });
}

bool Tween::IsTweening(const engine::Object& target) {
    const auto& list = State().tweens;
    return std::any_of(list.begin(), list.end(),
                       [&](const auto& tween) { return tween->target_ == &target; });
}

size_t Tween::count() {
    return State().tweens.size();
}

void Tween::Step(float dt) {
    const int64_t frame = CurrentFrame();
    // Callbacks may make and cancel tweens: walk a copy and skip what ended meanwhile.
    const auto snapshot = State().tweens;
    for (const auto& tween : snapshot) {
        // A tween made in frame 10 is passed over by a step in frame 10 and first moves in frame
        // 11.
        if (!tween->running_ || tween->frame_ == frame) {
            continue;
        }
        // Checked before advancing, so a tween whose target has gone ends with neither an update
        // nor a completion.
        if (tween->TargetGone()) {
            tween->running_ = false;
            Remove(tween.get());
            continue;
        }
        float value = 0.0f;
        const auto step = tween->Advance(dt, value);
        if (step == TweenDescriptor::Step::Waiting) {
            continue;
        }
        // Off the list before the last update: a Cancel from that callback no longer finds the
        // tween, so its completion cannot run twice.
        if (step == TweenDescriptor::Step::Finished) {
            tween->running_ = false;
            Remove(tween.get());
        }
        tween->Update(value);
        if (step == TweenDescriptor::Step::Finished) {
            tween->Complete();
        }
    }
}

void Tween::Install() {
    engine::InsertLoopSystemOnce(
        engine::LoopSystem::Of<StepTag>("TweenUpdate", [] { Step(engine::Time::deltaTime()); }),
        engine::loop_names::kUpdate, engine::LoopPlace::After,
        engine::loop_names::kComponentsUpdate);
}

void Tween::Reset() {
    // A Step in progress walks its own copy of the list; the cleared flag makes it skip the tweens
    // it has not reached yet.
    for (const auto& tween : State().tweens) {
        tween->running_ = false;
    }
    State().tweens.clear();
}

}  // namespace middleware::tween
