// The screenshot tool; so far only the callbacks of taking, reading and saving a shot.
#pragma once

#include "host/callbacks/CallbackTypes.h"

namespace DRTool {

class DRScreenShoter {
public:
    using TakeCallback = callbacks::DRTool_DRScreenShoter_TakeCallback;
    using DataCallBack = callbacks::DRTool_DRScreenShoter_DataCallBack;
    using SaveCallBack = callbacks::DRTool_DRScreenShoter_SaveCallBack;
};

}  // namespace DRTool
