// Callback types of the presentation components, each the engine callback of its callback row's
// signature (design.md: host callbacks before the callback rows), so a row's typed callback
// converts to it.
#pragma once

#include <memory>

#include "platform/core/Callback.h"
#include "platform/core/Object.h"

// A callback with one engine-object argument (row "Action_engine_Object"); the particle-event
// component passes its scene object.
using ParticleObjectCallback = engine::Callback<void(std::shared_ptr<engine::Object>)>;
