// The lazy holder of the download bridge and of its receiver object. Main thread.
#pragma once

#include <memory>

#include "host/sdk/download/ISDK.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace DRDownloadCore {

class DrDownloadSDK {
public:
    DrDownloadSDK() = delete;

    // Makes the bridge when there is none (a failing "getInstance" leaves as
    // android::JavaException and makes nothing), then the receiver object when it is missing.
    static ISDK& Instance();
    // "DRDownload_" followed by the engine's type name of a scene object.
    static std::string ReceiverName();
    // Forgets the bridge and the receiver object (tests).
    static void Reset();

    static std::unique_ptr<ISDK>& mInstance();
    static engine::Handle<engine::SceneObject>& callbackObject();
};

}  // namespace DRDownloadCore
