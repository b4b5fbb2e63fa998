// The timeline reader over arbitrary text, with the presentation's track, clip and marker types
// registered: it reads a timeline or refuses the text with ArgumentError, and what it reads
// keeps the reader's promises (clips of their track's type, times finite and not negative).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/present/DftCommonSignal.h"
#include "host/present/timelinetools/TimelineToolTypes.h"
#include "platform/core/Errors.h"
#include "platform/middleware/timeline/TimelineReader.h"

namespace {

bool Registered() {
    Tamber::Gameplay::Tools::RegisterTimelineToolTypes();
    DftCommonSignal::RegisterMarker();
    return true;
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool registered = Registered();
    (void)registered;
    namespace tl = middleware::timeline;
    std::shared_ptr<tl::TimelineAsset> asset;
    try {
        asset = tl::TimelineReader::Read(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const engine::ArgumentError&) {
        return 0;
    }
    Check(asset != nullptr);
    for (const auto& track : asset->tracks()) {
        for (const tl::TimelineClip& clip : track->clips()) {
            Check(clip.asset != nullptr && track->clipType() == clip.asset->typeName());
            Check(std::isfinite(clip.end()) && clip.start >= 0.0 && clip.duration >= 0.0);
            Check(clip.clipIn >= 0.0);
        }
        for (const auto& marker : track->markers()) {
            Check(std::isfinite(marker->time) && marker->time >= 0.0);
        }
    }
    Check(std::isfinite(asset->duration()));
    return 0;
}
