// A 2D prediction item that registers itself with the manager when it starts and leaves the
// list when it is destroyed.
#pragma once

#include "host/shell/physics2d/Physics2DItem.h"

class AutoRegisterPhysics2DItem : public Physics2DItem {
public:
    // Throws NullReferenceError when no manager is registered.
    void Start() override;
    void OnDestroy() override;
};
