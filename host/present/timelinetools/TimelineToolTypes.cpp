/*
 * Enters the timeline tools' types under their kTypeName strings, by two routes: the components
 * register themselves through their own Register, while tracks and clips go to the timeline type
 * registry from here.
 */
#include "host/present/timelinetools/TimelineToolTypes.h"

#include "host/present/timelinetools/CameraCustomShake.h"
#include "host/present/timelinetools/CameraEnhanceHelp.h"
#include "host/present/timelinetools/DoShake.h"
#include "host/present/timelinetools/RelativeTransformationReceiver.h"
#include "host/present/timelinetools/Timescale.h"
#include "host/present/timelinetools/VisiableLayer.h"
#include "platform/middleware/timeline/TimelineTypeRegistry.h"

namespace Tamber::Gameplay::Tools {

void RegisterTimelineToolTypes() {
    using Types = middleware::timeline::TimelineTypeRegistry;
    CameraCustomShake::Register();
    RelativeTransformationReceiver::Register();
    // Tracks and clips are entered in pairs because a track refers to its clip type by name:
    // TimescaleTrack, for example, passes TimescaleClip::kTypeName to its base class. A new pair
    // needs both lines.
    Types::RegisterTrack<DoShakeTrack>(DoShakeTrack::kTypeName);
    Types::RegisterClip<DoShakeClip>(DoShakeClip::kTypeName);
    Types::RegisterTrack<TimescaleTrack>(TimescaleTrack::kTypeName);
    Types::RegisterClip<TimescaleClip>(TimescaleClip::kTypeName);
    Types::RegisterTrack<VisiableLayerTrack>(VisiableLayerTrack::kTypeName);
    Types::RegisterClip<VisiableLayerClip>(VisiableLayerClip::kTypeName);
    Types::RegisterTrack<CameraEnhanceHelpTrack>(CameraEnhanceHelpTrack::kTypeName);
    Types::RegisterClip<CameraEnhanceHelpClip>(CameraEnhanceHelpClip::kTypeName);
}

}  // namespace Tamber::Gameplay::Tools
