/*
 * Forwards script calls to the activity and keeps one manager for each of two editions. Both
 * inherit their behaviour from HeskSdkMgrBase and have their own static instance, which inst()
 * makes on demand and Reset() drops.
 */
#include "host/sdk/hesk/HeskSdkMgrs.h"

#include "host/sdk/account/SdkHost.h"
#include "host/sdk/account/SdkTexts.h"
#include "platform/core/Log.h"

void HeskSdkMgrBase::GoLoginScene() {
    isPlatform = true;
    sdk_account::CallScript(sdk_texts::kGoLoginScene);
}

void HeskSdkMgrBase::callSdkApi(const std::string& apiName,
                                const std::optional<std::string>& jsonStr) {
    try {
        sdk_account::CallActivity(apiName, jsonStr);
    } catch (const std::exception& error) {
        // The exception ends here, so the caller sees no failure and the call line below is still
        // logged.
        engine::Log::Error(sdk_account::StackTraceOf(error));
    }
    engine::Log::Info(sdk_account::CallLine(apiName, jsonStr));
}

HeskUSSdkMgr& HeskUSSdkMgr::inst() {
    if (!_inst) {
        _inst = std::make_shared<HeskUSSdkMgr>();
    }
    return *_inst;
}

// A reference taken from inst() earlier must not be used after this unless a shared_ptr still
// holds the manager; the next inst() makes a new one with default fields.
void HeskUSSdkMgr::Reset() {
    _inst.reset();
}

HeskJPSdkMgr& HeskJPSdkMgr::inst() {
    if (!_inst) {
        _inst = std::make_shared<HeskJPSdkMgr>();
    }
    return *_inst;
}

void HeskJPSdkMgr::Reset() {
    _inst.reset();
}

void HeskUserEvent::AddParam(std::string key, std::string data) {
    if (!param) {
        param = std::make_shared<TextDictionary>();
    }
    AddText(*param, std::move(key), std::move(data));
}
