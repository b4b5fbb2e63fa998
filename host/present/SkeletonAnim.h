// The skeletal-character component, so far only its presence: the interface utilities test
// whether an object carries one. The skeletal characters grow it.
#pragma once

#include "platform/core/Component.h"

class SkeletonAnim : public engine::Component {
public:
    static constexpr const char* kTypeName = "SkeletonAnim";
    static void Register();
};
