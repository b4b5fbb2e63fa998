/*
 * Gathers the start-up of the input components in one call that runs the static Register of ten
 * classes in turn. Nothing is discovered automatically, so a new component needs its own line in
 * this list.
 */
#include "host/ui/input/InputWidgets.h"

#include "host/ui/input/GravitySensor.h"
#include "host/ui/input/HorizontalSlip.h"
#include "host/ui/input/ModelClick.h"
#include "host/ui/input/ModelDrag.h"
#include "host/ui/input/MultiTouchZoom.h"
#include "host/ui/input/PinchZoom.h"
#include "host/ui/input/SlideController.h"
#include "host/ui/input/SmoothRotateObject.h"
#include "host/ui/input/StickController.h"
#include "host/ui/input/Zoom.h"

namespace input_widgets {

void RegisterComponents() {
    StickController::Register();
    SlideController::Register();
    HorizontalSlip::Register();
    PinchZoom::Register();
    MultiTouchZoom::Register();
    Zoom::Register();
    SmoothRotateObject::Register();
    GravitySensor::Register();
    ModelClick::Register();
    ModelDrag::Register();
}

}  // namespace input_widgets
