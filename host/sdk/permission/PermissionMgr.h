// The runtime-permission receiver on the entry object: tests and requests permissions through
// the permission utility com.prowel.quintara.utils.PermissionUtil, opens the application's
// settings page, and hands the utility's answers (text messages to the entry object) to the
// global script functions of the same names. The first component that wakes is `Inst`; a second
// one logs "PermissionMgr is singleton." and stays unregistered. Main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/android/TextMessages.h"
#include "platform/core/Component.h"

class PermissionMgr : public engine::Component, public android::TextMessageReceiver {
public:
    static constexpr const char* kTypeName = "PermissionMgr";

    static PermissionMgr* Inst() { return _inst; }

    // Failures of the utility reach the caller.
    bool CheckPermissionGranted(const std::string& permissionName);
    void ApplyPermission(const std::vector<std::string>& permissionNameArr);
    void OpenDetailSetting();

    // Receiver messages (also callable by the scripts): each logs its line, then calls the
    // script function of its name with the permission name (dropped until the game has loaded).
    void OnPermissionRequestResult(const std::string& permissionName);
    void OnPermissionNeverRemind(const std::string& permissionName);
    void OnPermissionReject(const std::string& permissionName);

    bool ReceiveTextMessage(std::string_view method, const std::string& text) override;

    void Awake() override;
    void OnDestroy() override;

private:
    static inline PermissionMgr* _inst = nullptr;
};
