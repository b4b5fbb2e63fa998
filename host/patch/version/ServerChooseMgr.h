// The gateway chooser on the entry object. Waking, it reads the package's gateway state
// (NetConst::InitGatewayState). So far no package here is a gateway package, so Init continues at
// once; the chooser panel and the gateway list come with the version-check work.
#pragma once

#include "platform/core/Callback.h"
#include "platform/core/Component.h"

class ServerChooseMgr : public engine::Component {
public:
    static ServerChooseMgr* Inst() { return _inst; }

    void Awake() override;
    void OnDestroy() override;

    // Keeps the action and, for a package without a gateway list, calls it at once.
    void Init(engine::Callback<void()> onUpdated);

private:
    engine::Callback<void()> onUpdated_;
    static inline ServerChooseMgr* _inst = nullptr;
};
