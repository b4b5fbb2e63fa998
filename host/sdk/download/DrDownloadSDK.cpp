/*
 * Creates the download bridge and its receiver object on demand and keeps both in function-local
 * statics. Instance checks the two separately, so an empty receiver handle gets a new object while
 * the existing bridge stays.
 */
#include "host/sdk/download/DrDownloadSDK.h"

#include "host/sdk/download/DownloadTexts.h"
#include "host/sdk/download/DrDownloadAndroid.h"
#include "host/sdk/download/DrDownloadCallback.h"
#include "platform/core/Log.h"

namespace DRDownloadCore {

std::unique_ptr<ISDK>& DrDownloadSDK::mInstance() {
    static std::unique_ptr<ISDK> instance;
    return instance;
}

engine::Handle<engine::SceneObject>& DrDownloadSDK::callbackObject() {
    static engine::Handle<engine::SceneObject> object;
    return object;
}

std::string DrDownloadSDK::ReceiverName() {
    return std::string(kReceiverPrefix) + engine::SceneObject::kTypeName;
}

ISDK& DrDownloadSDK::Instance() {
    if (!mInstance()) {
        // The holder is assigned only after the constructor returns, so a throw leaves it null and
        // the next call tries again.
        mInstance() = std::make_unique<DrDownloadAndroid>();
    }
    if (!callbackObject()) {
        auto object = engine::SceneObject::Create(ReceiverName());
        object->AddComponent<DrDownloadCallback>();
        callbackObject() = object;
        engine::Log::Info("DrDownloadSDK create callback object: " + ReceiverName());
    }
    return *mInstance();
}

void DrDownloadSDK::Reset() {
    mInstance().reset();
    callbackObject().reset();
}

}  // namespace DRDownloadCore
