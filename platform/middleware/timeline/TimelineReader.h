// The JSON form of a timeline asset (docs/timeline.md): tracks, their clips and markers by
// registered type name, with every key and value checked. The text is untrusted.
#pragma once

#include <memory>
#include <string_view>

#include "platform/middleware/timeline/TimelineAsset.h"

namespace middleware::timeline {

class TimelineReader {
public:
    // Longest text read.
    static constexpr size_t kMaxBytes = 4 * 1024 * 1024;

    // The timeline; throws ArgumentError naming what is wrong (bad JSON, an unknown key or type
    // name, a value of the wrong type or out of range, a clip of another type than its track's).
    static std::shared_ptr<TimelineAsset> Read(std::string_view text);
};

}  // namespace middleware::timeline
