// The looping page scroll view; so far only its item callback.
#pragma once

#include "host/callbacks/CallbackTypes.h"

class LScrollPage {
public:
    using LScrollItemCallback = callbacks::LScrollPage_LScrollItemCallback;
};
