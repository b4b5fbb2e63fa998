// The depth-of-field settings of a post-processing volume profile, read by the pipeline's
// depth-of-field pass in the hot-update module. Every override starts off.
#pragma once

#include "platform/render/VolumeParameters.h"

namespace KVRS::Rendering {

class CustomDepthOfField : public engine::VolumeComponent {
public:
    CustomDepthOfField();

    engine::BoolParameter enabled{false};                    // the effect is on
    engine::MinFloatParameter gaussianStart{10.0f, 0.0f};    // blurring starts here
    engine::MinFloatParameter gaussianEnd{30.0f, 0.0f};      // blurring is full here
    engine::ClampedFloatParameter blurRadius{1.0f, 0.001f, 5.0f};
};

}  // namespace KVRS::Rendering
