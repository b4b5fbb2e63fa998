// The script-visible events of a 2D prediction item: one-argument engine events whose listeners
// take the collision record or the other collider.
#pragma once

#include "host/shell/physics2d/Physics2DCallbacks.h"
#include "platform/core/Callback.h"

class Collision2DEvent : public engine::Event<Collision2DSignature> {};

class Trigger2DEvent : public engine::Event<Trigger2DSignature> {};
