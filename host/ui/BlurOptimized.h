// The camera blur of a screen: blurs the picture of the camera on its own object while it is
// switched on. So far only the switch (the component's enabled flag) that the update screen
// turns; the blur settings and the render pipeline's registration come with the blur widgets.
#pragma once

#include "platform/core/Component.h"

class BlurOptimized : public engine::Component {
public:
    static constexpr const char* kTypeName = "BlurOptimized";
    // Registers the component type for scenes and templates.
    static void Register();
};
