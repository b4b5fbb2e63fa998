// The device-tool hub: one listener slot per kind of result, each replaced by a store, and the
// handlers through which the three report roads reach them. One instance for the process, made
// on first use by any thread (a function-local static). Slots are those of the download hub
// (host/sdk/download/ListenerSlot.h): a listener made from a script function is raised on the
// main thread, a host listener where the report arrives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/callbacks/CallbackTypes.h"
#include "host/sdk/download/ListenerSlot.h"
#include "platform/core/Callback.h"

namespace DRToolCore {

using DRDownloadCore::ListenerSlot;

using BrightnessModeDelegate = engine::Callback<void(int32_t, float)>;
using WebViewMsgDelegate = callbacks::System_Action_string;
using WebViewCloseDelegate = callbacks::System_Action;
using SavePhotoDelegate = callbacks::System_Action_bool_string;
using StartScreenRecordDelegate = callbacks::System_Action_bool;
using StopScreenRecordDelegate = callbacks::System_Action_bool;
using RequestPermissionDelegate = callbacks::System_Action_strings_ints;
using SaveVideoDelegate = callbacks::System_Action_bool_string;
using PermissionStateDelegate = callbacks::System_Action_int;

class DrToolEvent {
public:
    static DrToolEvent& Instance();

    ListenerSlot<BrightnessModeDelegate> BrightnessMode;
    ListenerSlot<WebViewMsgDelegate> WebViewMsgEvent;
    ListenerSlot<WebViewCloseDelegate> WebViewCloseEvent;
    ListenerSlot<SavePhotoDelegate> SavePhotoEvent;
    ListenerSlot<StartScreenRecordDelegate> StartScreenRecordEvent;
    ListenerSlot<StopScreenRecordDelegate> StopScreenRecordEvent;
    ListenerSlot<RequestPermissionDelegate> RequestPermissionEvent;
    ListenerSlot<SaveVideoDelegate> VideoEvent;
    ListenerSlot<PermissionStateDelegate> PermissionStateEvent;

    // Any thread. An empty slot logs its "<slot> == null" text as an error and drops the result.
    // The mode goes on as a DrToolType value (1 automatic, 0 manual, any other unknown).
    void HandleBrightMode(int32_t mode, float currentBrightness);
    void HandleWebViewMsg(const std::string& msg);
    void HandleWebViewClose();
    void HandleSavePhoto(bool isSuccess, const std::string& errorMsg);
    void HandleStartRecord(bool isSuccess);
    void HandleStpopRecord(bool isSuccess);
    void HandleRequestPermission(const std::vector<std::string>& permissions,
                                 const std::vector<int32_t>& states);
    void HandleSaveVideo(bool isSuccess, const std::string& errorMsg);
    void HandlePermissionState(int32_t state);

    // Empties every slot (tests).
    void Reset();

private:
    DrToolEvent() = default;
};

}  // namespace DRToolCore
