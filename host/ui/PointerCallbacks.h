// Callback kinds of the per-object pointer events: the nominal types of their callback rows.
#pragma once

#include "host/callbacks/CallbackTypes.h"

// The listener's own object and the pointer event record.
using EventTriggerListener_PointerCall =
    callbacks::System_Action_engine_SceneObject_engine_PointerEventData;
// The listener's own object and the basic event record (select, update selected).
using EventTriggerListener_SelectCall =
    callbacks::System_Action_engine_SceneObject_engine_BaseEventData;
// The listener's own object and the axis event record (navigation move).
using EventTriggerListener_MoveCall =
    callbacks::System_Action_engine_SceneObject_engine_AxisEventData;
