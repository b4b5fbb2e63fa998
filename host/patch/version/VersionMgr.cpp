#include "host/patch/version/VersionMgr.h"

#include "platform/core/Log.h"

void VersionMgr::Awake() {
    if (_inst != nullptr) {
        engine::Log::Warning("VersionMgr is singleton.");
        return;
    }
    _inst = this;
}

void VersionMgr::OnDestroy() {
    if (_inst == this) {
        _inst = nullptr;
    }
}

void VersionMgr::Init(engine::Callback<void()> next) {
    next.Invoke();
}

void VersionMgr::BackPress() {
    ++back_press_count_;
}
