// Callback kinds of the small interface components: the nominal types of their callback rows.
#pragma once

#include "host/callbacks/CallbackTypes.h"

// No argument: the click effect's play and stop notices.
using ClickEffectBehaviour_Handler = callbacks::System_Action;
// One 2D collision record: the collision listener's enter, stay and exit callbacks.
using Physics2dCollisionListener_Call = callbacks::System_Action_engine_Collision2D;
