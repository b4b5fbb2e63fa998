// The recycling scroll list; so far only the item callbacks it raises.
#pragma once

#include "host/callbacks/CallbackTypes.h"

class LScrollRect {
public:
    using InitItem = callbacks::LScrollRect_InitItem;
    using UpdateItem = callbacks::LScrollRect_UpdateItem;
    using RemoveItem = callbacks::LScrollRect_RemoveItem;
};
