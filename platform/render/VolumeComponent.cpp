/*
 * Switches the override of every tracked parameter on or off in one pass, leaving the parameters'
 * values untouched.
 */
#include "platform/render/VolumeComponent.h"

namespace engine {

VolumeComponent::VolumeComponent() = default;
VolumeComponent::~VolumeComponent() = default;

void VolumeComponent::SetAllOverridesTo(bool state) {
    for (VolumeParameter* parameter : parameters_) {
        parameter->set_overrideState(state);
    }
}

}  // namespace engine
