// The camera capture; so far only the callback raised when a picture has been taken.
#pragma once

#include "host/callbacks/CallbackTypes.h"

class WebCam {
public:
    using TakeCallback = callbacks::WebCam_TakeCallback;
};
