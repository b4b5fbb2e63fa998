//  Only identity and the destroyed test so far; the code that drives it completes this class.
#pragma once

#include "platform/core/Object.h"

namespace middleware::skeleton {

class AnimationState : public engine::Object {
public:
    using engine::Object::Object;
};

}  // namespace middleware::skeleton
