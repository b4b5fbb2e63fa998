// The circular item list; so far only the callbacks it raises when its items are made,
// when it is ready and when an item has turned to face the viewer.
#pragma once

#include "host/callbacks/CallbackTypes.h"

class CircleList {
public:
    using FinishInstantiateTpl = callbacks::CircleList_FinishInstantiateTpl;
    using FinishInit = callbacks::CircleList_FinishInit;
    using FinishRotateToFace = callbacks::CircleList_FinishRotateToFace;
};
