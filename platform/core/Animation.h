// The legacy animation component with its clips and their playing states. Scenes and scripts only
// name them so far; nothing samples a clip here.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {

class AnimationClip : public Object {
public:
    using Object::Object;
};

class AnimationState : public Object {
public:
    using Object::Object;
};

class Animation : public Component {};

}  // namespace engine
