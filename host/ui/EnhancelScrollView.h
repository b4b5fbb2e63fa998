// The centring scroll view; so far only the callback raised when the centre item is clicked.
#pragma once

#include "host/callbacks/CallbackTypes.h"

class EnhancelScrollView {
public:
    using CenterClick = callbacks::EnhancelScrollView_CenterClick;
};
