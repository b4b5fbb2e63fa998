/*
 * Turns JSON text into a timeline in one downward pass: the root is parsed, then each track in
 * turn, with its clips read before its markers. Each level first rejects unknown keys; tracks,
 * clips and markers are then created by type name through the registry, so their types must be
 * registered before Read runs. Fail is the common way out: it throws with the place in the file,
 * and the partly built timeline is released by its shared pointers.
 */
#include "platform/middleware/timeline/TimelineReader.h"

#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/Errors.h"
#include "platform/middleware/timeline/TimelineTypeRegistry.h"

namespace middleware::timeline {
namespace {

using nlohmann::json;
using engine::ArgumentError;

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw ArgumentError("timeline: " + where + ": " + what);
}

// Runs first at each level, so the helpers below can take an object for granted. A misspelt
// optional key, such as "clipin", fails here instead of silently leaving the default in place.
void CheckKeys(const json& object, const std::string& where,
               std::initializer_list<const char*> allowed) {
    if (!object.is_object()) {
        Fail(where, "must be an object");
    }
    for (const auto& item : object.items()) {
        bool known = false;
        for (const char* key : allowed) {
            known = known || item.key() == key;
        }
        if (!known) {
            Fail(where, "unknown key \"" + item.key() + "\"");
        }
    }
}

std::string Text(const json& object, const char* key, const std::string& where, bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) {
            Fail(where, std::string("needs \"") + key + "\"");
        }
        return {};
    }
    if (!it->is_string()) {
        Fail(where, std::string(key) + " must be a string");
    }
    return it->get<std::string>();
}

double Seconds(const json& object, const char* key, const std::string& where, bool required) {
    auto it = object.find(key);
    if (it == object.end()) {
        if (required) {
            Fail(where, std::string("needs \"") + key + "\"");
        }
        return 0.0;
    }
    if (!it->is_number()) {
        Fail(where, std::string(key) + " must be a number");
    }
    const double value = it->get<double>();
    // NaN compares false with both bounds, so the range tests alone would let it through. The
    // upper limit also keeps start plus duration finite, at most 2e9, for the check in AddClip.
    // Zero passes.
    if (!std::isfinite(value) || value < 0.0 || value > 1.0e9) {
        Fail(where, std::string(key) + " must be a number of seconds from 0 to 1e9");
    }
    return value;
}

// Returns a reference, not a copy: either into the given object, which must outlive its use, or to
// a static empty array, so a missing key simply gives a loop of no rounds. An explicit null is not
// an array and fails.
const json& Array(const json& object, const char* key, const std::string& where) {
    static const json empty = json::array();
    auto it = object.find(key);
    if (it == object.end()) {
        return empty;
    }
    if (!it->is_array()) {
        Fail(where, std::string(key) + " must be an array");
    }
    return *it;
}

// The value's type is not checked here; whatever stands under "fields" goes to the type's own
// loader, and Load turns what that throws into an error with the place.
const json& Fields(const json& object) {
    static const json empty = json::object();
    auto it = object.find("fields");
    return it == object.end() ? empty : *it;
}

// Reruns a type's own field check with the place in the file in front of its message.
template <class F>
void Load(const std::string& where, F&& load) {
    try {
        load();
    } catch (const ArgumentError& error) {
        Fail(where, error.what());
    } catch (const std::exception& error) {
        // A type's loader reading a value of the wrong JSON type.
        Fail(where, error.what());
    }
}

void ReadClip(TrackAsset& track, const json& item, const std::string& where) {
    CheckKeys(item, where, {"type", "name", "start", "duration", "clipIn", "fields"});
    const std::string type = Text(item, "type", where, true);
    TimelineClip clip;
    clip.asset = TimelineTypeRegistry::CreateClip(type);
    if (!clip.asset) {
        Fail(where, "unknown clip type \"" + type + "\"");
    }
    clip.displayName = Text(item, "name", where, false);
    clip.start = Seconds(item, "start", where, true);
    clip.duration = Seconds(item, "duration", where, true);
    clip.clipIn = Seconds(item, "clipIn", where, false);
    // The fields are loaded before the next line moves the clip, and its asset pointer with it,
    // into the track.
    Load(where, [&] { clip.asset->LoadFields(Fields(item)); });
    // A registered clip type that does not match the track is found only here, by AddClip, and so
    // is a clip-in offset the type does not allow.
    Load(where, [&] { track.AddClip(std::move(clip)); });
}

void ReadMarker(TrackAsset& track, const json& item, const std::string& where) {
    CheckKeys(item, where, {"type", "time", "fields"});
    const std::string type = Text(item, "type", where, true);
    std::shared_ptr<Marker> marker = TimelineTypeRegistry::CreateMarker(type);
    if (!marker) {
        Fail(where, "unknown marker type \"" + type + "\"");
    }
    marker->time = Seconds(item, "time", where, true);
    Load(where, [&] { marker->LoadFields(Fields(item)); });
    track.AddMarker(std::move(marker));
}

std::shared_ptr<TrackAsset> ReadTrack(const json& item, const std::string& where) {
    CheckKeys(item, where, {"type", "name", "muted", "clips", "markers"});
    const std::string type = Text(item, "type", where, true);
    std::shared_ptr<TrackAsset> track = TimelineTypeRegistry::CreateTrack(type);
    if (!track) {
        Fail(where, "unknown track type \"" + type + "\"");
    }
    track->name = Text(item, "name", where, false);
    // An absent key keeps the track's default of false; 0, 1 or null in its place is an error.
    if (auto it = item.find("muted"); it != item.end()) {
        if (!it->is_boolean()) {
            Fail(where, "muted must be a boolean");
        }
        track->muted = it->get<bool>();
    }
    const json& clips = Array(item, "clips", where);
    // Places count from 0, so the second clip of the first track is reported as "track 0 clip 1".
    for (size_t i = 0; i < clips.size(); ++i) {
        ReadClip(*track, clips[i], where + " clip " + std::to_string(i));
    }
    const json& markers = Array(item, "markers", where);
    for (size_t i = 0; i < markers.size(); ++i) {
        ReadMarker(*track, markers[i], where + " marker " + std::to_string(i));
    }
    return track;
}

}  // namespace

std::shared_ptr<TimelineAsset> TimelineReader::Read(std::string_view text) {
    // Checked before parsing, so an oversized text costs no parsing work; a text of exactly
    // kMaxBytes is still read.
    if (text.size() > kMaxBytes) {
        Fail("file", "longer than " + std::to_string(kMaxBytes) + " bytes");
    }
    // The last argument turns off the parser's exceptions: bad text gives a discarded value
    // instead, which the next check reports as an ArgumentError like every other failure.
    json root = json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        Fail("file", "not valid JSON");
    }
    CheckKeys(root, "file", {"name", "tracks"});
    auto timeline = std::make_shared<TimelineAsset>(Text(root, "name", "file", false));
    const json& tracks = Array(root, "tracks", "file");
    for (size_t i = 0; i < tracks.size(); ++i) {
        timeline->AddTrack(ReadTrack(tracks[i], "track " + std::to_string(i)));
    }
    return timeline;
}

}  // namespace middleware::timeline
