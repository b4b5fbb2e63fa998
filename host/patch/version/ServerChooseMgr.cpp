#include "host/patch/version/ServerChooseMgr.h"

#include "host/patch/version/NetConst.h"
#include "host/patch/version/VersionTexts.h"
#include "platform/core/Log.h"

void ServerChooseMgr::Awake() {
    if (_inst != nullptr) {
        engine::Log::Warning(version_texts::kServerChooseMgrSingleton);
        return;
    }
    _inst = this;
    // Before the start-up chain runs, so the version query sends this package's state.
    NetConst::InitGatewayState();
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
