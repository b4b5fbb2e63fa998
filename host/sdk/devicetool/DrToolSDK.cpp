/*
 * Builds the bridge and the receiver object on first use and hands out the bridge. They live in
 * two separate statics with separate checks, so one can be made again while the other stays.
 */
#include "host/sdk/devicetool/DrToolSDK.h"

#include "host/sdk/devicetool/DrToolAndroid.h"
#include "host/sdk/devicetool/DrToolCallback.h"
#include "host/sdk/devicetool/ToolTexts.h"
#include "platform/core/Log.h"

namespace DRToolCore {

std::shared_ptr<ISDK>& DrToolSDK::mInstance() {
    static std::shared_ptr<ISDK> instance;
    return instance;
}

engine::Handle<engine::SceneObject>& DrToolSDK::callbackObject() {
    static engine::Handle<engine::SceneObject> object;
    return object;
}

std::string DrToolSDK::ReceiverName() {
    return std::string(kReceiverPrefix) + engine::SceneObject::kTypeName;
}

// The returned reference is to the object held by mInstance, so don't keep it across Reset.
ISDK& DrToolSDK::Instance() {
    if (!mInstance()) {
        mInstance() = std::make_shared<DrToolAndroid>();
    }
    if (!callbackObject()) {
        // The handle is stored only after the component is attached. If either step throws, the
        // handle stays empty and the next call tries again.
        auto object = engine::SceneObject::Create(ReceiverName());
        object->AddComponent<DrToolCallback>();
        callbackObject() = object;
        engine::Log::Info("DrToolSDK create callback object: " + ReceiverName());
    }
    return *mInstance();
}

void DrToolSDK::Reset() {
    mInstance().reset();
    callbackObject().reset();
}

}  // namespace DRToolCore
