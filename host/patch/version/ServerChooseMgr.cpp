#include "host/patch/version/ServerChooseMgr.h"

#include "platform/core/Log.h"

void ServerChooseMgr::Awake() {
    if (_inst != nullptr) {
        engine::Log::Warning("ServerChooseMgr is singleton.");
        return;
    }
    _inst = this;
}

void ServerChooseMgr::OnDestroy() {
    if (_inst == this) {
        _inst = nullptr;
    }
}

void ServerChooseMgr::Init(engine::Callback<void()> onUpdated) {
    onUpdated_ = std::move(onUpdated);
    onUpdated_.Invoke();
}
