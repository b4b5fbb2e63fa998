// The snapshot stub: a singleton component whose one operation does nothing and answers 0.
// Nothing in the host adds it, and scripts do not see it.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"

class SnapshotMgr : public engine::Component {
public:
    static void Register();
    // The component that woke first and is still there; null before.
    static SnapshotMgr* Inst() { return inst; }

    void Awake() override;
    void OnDestroy() override;

    // Always 0.
    int TakeSnapshot(engine::SceneObject* target);

private:
    static inline SnapshotMgr* inst = nullptr;
};
