// The mouth controller of a model: the opening the mouth parameter follows, and the late opening
// applied after animation. The stand-in keeps the two values for the components that write them.
#pragma once

#include "platform/core/Component.h"

namespace middleware::model2d {

class MouthController : public engine::Component {
public:
    static constexpr const char* kTypeName = "MouthController";

    float mouthOpening = 0.0f;
    float lateMouthOpening = 0.0f;
};

}  // namespace middleware::model2d
