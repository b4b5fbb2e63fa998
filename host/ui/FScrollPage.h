// The fixed-page scroll view; so far only its item callback.
#pragma once

#include "host/callbacks/CallbackTypes.h"

class FScrollPage {
public:
    using FScrollItemCallback = callbacks::FScrollPage_FScrollItemCallback;
};
