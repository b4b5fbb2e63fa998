// The common signal component of the timeline; identity and the destroyed test so far.
#pragma once

#include "platform/core/Object.h"

class DftCommonSignal : public engine::Object {
public:
    using engine::Object::Object;
};
