// The screenshot tool: a component with which scripts capture the finished picture of the whole
// screen as PNG bytes, handed to a callback or written to a file. Captures run as routines of
// the component across one frame boundary; a component destroyed or deactivated before the end
// of the frame ends them without a callback.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/callbacks/CallbackTypes.h"
#include "host/callbacks/NullableText.h"
#include "platform/core/Component.h"

namespace DRTool {

class DRScreenShoter : public engine::Component {
public:
    using TakeCallback = callbacks::DRTool_DRScreenShoter_TakeCallback;
    using DataCallBack = callbacks::DRTool_DRScreenShoter_DataCallBack;
    using SaveCallBack = callbacks::DRTool_DRScreenShoter_SaveCallBack;

    static void Register();

    // The screen as it is now, encoded as PNG; raises the read's or the encoder's failure.
    static std::vector<uint8_t> TakeScreenShotDirectly();
    // At the end of this frame: dataCallBack(bytes), then takeCallback(true); a failed read
    // logs two warnings and calls takeCallback(false). Empty callbacks are skipped.
    void TakeScreenShotData(const TakeCallback& takeCallback, const DataCallBack& dataCallBack);
    // At the end of this frame: the PNG written to savePath (its folder made, a file there
    // replaced), then saveCallBack(true) and takeCallback(true). A null or empty path writes
    // nothing and calls takeCallback(true) only; a failed write logs two warnings and calls
    // saveCallBack(false) only; a failed read as TakeScreenShotData.
    void TakeScreenShotSave(const callbacks::NullableText& savePath,
                            const TakeCallback& takeCallback, const SaveCallBack& saveCallBack);

private:
    static engine::Routine CaptureData(TakeCallback takeCallback, DataCallBack dataCallBack);
    static engine::Routine CaptureSave(std::string savePath, TakeCallback takeCallback,
                                       SaveCallBack saveCallBack);
};

}  // namespace DRTool
