// A recording clip type and a signal marker for the timeline stand-in's tests, and a fresh engine
// per case.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/middleware/timeline/PlayableDirector.h"
#include "platform/middleware/timeline/TimelineReader.h"
#include "platform/middleware/timeline/TimelineTypeRegistry.h"

namespace timeline_test {

namespace tl = middleware::timeline;

// The list is a function-local static inside an inline function, so every source file that
// includes this header shares one journal, built on first use. Callers get a reference and may
// append to it, clear it or swap it.
inline std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Writes "<label>.<call>@<local time>" for every call.
struct RecordBehaviour : tl::ClipBehaviourOf<RecordBehaviour> {
    std::string label = "template";
    std::string owner;  // the owner object's name, given by the clip asset
    void Note(const char* call, const tl::FrameInfo& info) const {
        char time[32];
        std::snprintf(time, sizeof time, "%g", info.localTime);
        Journal().push_back(label + "." + call + "@" + time);
    }
    void OnBehaviourPlay(const tl::FrameInfo& info) override { Note("play", info); }
    void ProcessFrame(const tl::FrameInfo& info) override { Note("frame", info); }
    void OnBehaviourPause(const tl::FrameInfo& info) override { Note("pause", info); }
    // This call carries no FrameInfo, so its line has no "@time" part.
    void OnGraphStop() override { Journal().push_back(label + ".stop"); }
};

// The clip holds its behaviour as a plain member, templ, and offers it as the template. Tests set
// templ.label before Play; later edits do not reach the behaviours of a graph that is already
// built.
struct RecordClip : tl::ClipAsset {
    static constexpr const char* kTypeName = "RecordClip";
    RecordBehaviour templ;
    const char* typeName() const override { return kTypeName; }
    tl::ClipCaps clipCaps() const override { return tl::ClipCaps::ClipIn; }
    const tl::ClipBehaviour* templateBehaviour() const override { return &templ; }
    // The owner's name must be written into templ before the base call, because the base makes the
    // new behaviour from the template. The name also stays on templ afterwards, where a test can
    // read it back.
    std::shared_ptr<tl::ClipBehaviour> CreateBehaviour(engine::SceneObject& owner) override {
        templ.owner = owner.name();
        return ClipAsset::CreateBehaviour(owner);
    }
    // Accepts an empty object or one holding just "label"; a second key, a different key or a
    // non-object throws ArgumentError. Without a label the current one is kept. A label that is
    // not a string makes the JSON library's value() throw its own type error, not ArgumentError.
    void LoadFields(const nlohmann::json& fields) override {
        if (!fields.is_object() || fields.size() > 1 ||
            (fields.size() == 1 && !fields.contains("label"))) {
            throw engine::ArgumentError("RecordClip: takes only label");
        }
        templ.label = fields.value("label", templ.label);
    }
};

// A clip type without clip-in.
struct PlainClip : RecordClip {
    static constexpr const char* kTypeName = "PlainClip";
    // The override is needed because the inherited one would return RecordClip's name, and tracks
    // accept or refuse a clip by that name.
    const char* typeName() const override { return kTypeName; }
    tl::ClipCaps clipCaps() const override { return tl::ClipCaps::None; }
};

// Takes clips named RecordClip and is bound to a scene object. Its creation hook writes one
// journal line each time a graph is built, so tests can tell a resumed graph from a new one.
struct RecordTrack : tl::TrackAsset {
    static constexpr const char* kTypeName = "RecordTrack";
    std::string createdFor;
    RecordTrack() : TrackAsset(RecordClip::kTypeName, tl::BindingKind::SceneObject) {}
    const char* typeName() const override { return kTypeName; }
    void OnCreateBehaviours(engine::SceneObject& owner) override {
        createdFor = owner.name();
        Journal().push_back("track.create:" + owner.name());
    }
};

// Has no binding of its own, so its markers are delivered to the receivers on the director's owner
// object.
struct MarkerTrack : tl::TrackAsset {
    static constexpr const char* kTypeName = "MarkerTrack";
    MarkerTrack() : TrackAsset(RecordClip::kTypeName, tl::BindingKind::None) {}
    const char* typeName() const override { return kTypeName; }
};

struct NamedSignal : tl::SignalEmitter {
    static constexpr const char* kTypeName = "NamedSignal";
    std::string text;
    const char* typeName() const override { return kTypeName; }
    // Each layer takes its own keys and hands on the rest: the emitter fields go first, then
    // "text" is removed here, and Marker::LoadFields refuses whatever is left. Without the erase,
    // a valid "text" would be refused as a leftover.
    void LoadFields(const nlohmann::json& fields) override {
        nlohmann::json rest = LoadEmitterFields(fields);
        if (auto it = rest.find("text"); it != rest.end()) {
            if (!it->is_string()) {
                throw engine::ArgumentError("NamedSignal: text must be a string");
            }
            text = it->get<std::string>();
            rest.erase(it);
        }
        Marker::LoadFields(rest);
    }
};

// A marker that is not a notification.
struct PlainMarker : tl::Marker {
    const char* typeName() const override { return "PlainMarker"; }
};

struct Receiver : engine::Component, tl::NotificationReceiver {
    void OnNotify(engine::PlayableDirector&, tl::Notification& notification) override {
        // A notification of another type is still journalled, as "notify:?", so an unexpected
        // delivery shows up in the expected lines.
        auto* signal = dynamic_cast<NamedSignal*>(&notification);
        Journal().push_back("notify:" + (signal != nullptr ? signal->text : std::string("?")));
    }
};

inline void RegisterTypes() {
    tl::TimelineTypeRegistry::RegisterTrack<RecordTrack>(RecordTrack::kTypeName);
    tl::TimelineTypeRegistry::RegisterTrack<MarkerTrack>(MarkerTrack::kTypeName);
    tl::TimelineTypeRegistry::RegisterClip<RecordClip>(RecordClip::kTypeName);
    tl::TimelineTypeRegistry::RegisterClip<PlainClip>(PlainClip::kTypeName);
    tl::TimelineTypeRegistry::RegisterMarker<NamedSignal>(NamedSignal::kTypeName);
}

class TimelineTest : public ::testing::Test {
protected:
    // The registry is emptied before the types are registered, so each case starts with exactly
    // the types listed in RegisterTypes.
    void SetUp() override {
        engine::Runtime::Reset();
        Journal().clear();
        tl::TimelineTypeRegistry::Clear();
        RegisterTypes();
        // The writer captures this fixture, so it must not outlive it; TearDown replaces it with
        // an empty one.
        engine::Log::SetWriter([this](engine::LogType type, std::string_view line) {
            if (type == engine::LogType::Error || type == engine::LogType::Exception) {
                errors.emplace_back(line);
            }
        });
    }
    void TearDown() override {
        // The runtime is reset first, while the writer is still in place, and the journal is
        // cleared last, so lines written during the reset do not leak into the next case.
        engine::Runtime::Reset();
        engine::Log::SetWriter({});
        tl::TimelineTypeRegistry::Clear();
        Journal().clear();
    }
    // Swapping with an empty vector hands over the lines and clears the journal in one go, so each
    // expectation covers just what happened since the previous Take.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(Journal());
        return taken;
    }
    std::vector<std::string> errors;
};

using Lines = std::vector<std::string>;

}  // namespace timeline_test
