// The lazy holder of the device-tool bridge and of its receiver object. Main thread.
#pragma once

#include <memory>
#include <string>

#include "host/sdk/devicetool/ISDK.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace DRToolCore {

class DrToolSDK {
public:
    DrToolSDK() = delete;

    // Makes the bridge when there is none (a failing "getInstance" leaves as
    // android::JavaException and makes nothing), then the receiver object when it is missing.
    static ISDK& Instance();
    // "DRTool_" followed by the engine's type name of a scene object.
    static std::string ReceiverName();
    // Forgets the bridge and the receiver object (tests).
    static void Reset();

    static std::shared_ptr<ISDK>& mInstance();
    static engine::Handle<engine::SceneObject>& callbackObject();
};

}  // namespace DRToolCore
