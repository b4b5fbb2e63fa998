// Callback kinds of the application-wide touch and pinch watcher: the nominal types of their
// callback rows.
#pragma once

#include "host/callbacks/CallbackTypes.h"

// One screen position (pixels from the bottom-left corner).
using GlobalClickEventMgr_PointCall = callbacks::System_Action_engine_Vector2;
// The screen positions of the first and of the second touch.
using GlobalClickEventMgr_PinchCall = callbacks::System_Action_engine_Vector2_engine_Vector2;
// No argument.
using GlobalClickEventMgr_EndCall = callbacks::System_Action;
