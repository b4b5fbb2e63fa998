// Callback kinds of the input components: the nominal types of their callback rows.
#pragma once

#include "host/callbacks/CallbackTypes.h"

// The stick position in the component's rect (z always 0) and the finger id holding it.
using StickController_StickCall = callbacks::System_Action_engine_Vector3_int;
// The game pad's two axes and its seven button edges.
using StickController_PadCall = callbacks::System_Action_floats_bools;
// A drag movement in screen pixels.
using SlideController_DeltaCall = callbacks::System_Action_engine_Vector2;
// The component's own object and the pointer event record.
using SlideController_PointerCall =
    callbacks::System_Action_engine_SceneObject_engine_PointerEventData;
// No argument.
using HorizontalSlip_SlideCall = callbacks::System_Action;
