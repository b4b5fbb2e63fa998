// Registration of the timeline tools' component, track, clip and marker types.
#pragma once

namespace Tamber::Gameplay::Tools {

// The components (CameraCustomShake, RelativeTransformationReceiver) with the component
// registry, and the tracks and clips with the timeline reader; start-up code calls it.
void RegisterTimelineToolTypes();

}  // namespace Tamber::Gameplay::Tools
