// The callback types of the 2D prediction manager and of its items' events, each declared once
// here. They are the engine's multicast callback over the exact call signatures; the host's
// typed callback list replaces these aliases with its own types of the same signatures.
#pragma once

#include <memory>

#include "platform/core/Callback.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"

// () -> nothing: the pre-order action and the per-step callback of DoPrediction.
using Physics2DAction = engine::Callback<void()>;

// (2D collision) -> nothing: listeners of Collision2DEvent.
using Collision2DSignature = void(std::shared_ptr<engine::Collision2D>);
using Collision2DAction = engine::Callback<Collision2DSignature>;

// (2D collider) -> nothing: listeners of Trigger2DEvent.
using Trigger2DSignature = void(engine::Collider2D*);
using Trigger2DAction = engine::Callback<Trigger2DSignature>;
