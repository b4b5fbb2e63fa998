// Track, clip-asset and marker types by name, for the timeline reader. Start-up code (and tests)
// register the types they use by explicit calls.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/middleware/timeline/ClipAsset.h"
#include "platform/middleware/timeline/Marker.h"
#include "platform/middleware/timeline/TrackAsset.h"

namespace middleware::timeline {

class TimelineTypeRegistry {
public:
    using TrackFactory = std::function<std::shared_ptr<TrackAsset>()>;
    using ClipFactory = std::function<std::shared_ptr<ClipAsset>()>;
    using MarkerFactory = std::function<std::shared_ptr<Marker>()>;

    // Registering a name again replaces its factory.
    static void RegisterTrack(std::string name, TrackFactory factory);
    static void RegisterClip(std::string name, ClipFactory factory);
    static void RegisterMarker(std::string name, MarkerFactory factory);
    template <class T>
    static void RegisterTrack(std::string name) {
        RegisterTrack(std::move(name), [] { return std::make_shared<T>(); });
    }
    template <class T>
    static void RegisterClip(std::string name) {
        RegisterClip(std::move(name), [] { return std::make_shared<T>(); });
    }
    template <class T>
    static void RegisterMarker(std::string name) {
        RegisterMarker(std::move(name), [] { return std::make_shared<T>(); });
    }

    // A new object of the named type, or null for an unknown name.
    static std::shared_ptr<TrackAsset> CreateTrack(std::string_view name);
    static std::shared_ptr<ClipAsset> CreateClip(std::string_view name);
    static std::shared_ptr<Marker> CreateMarker(std::string_view name);

    // Forgets every registration (tests only).
    static void Clear();
};

}  // namespace middleware::timeline
