/*
 * Makes the first component to wake the shared instance; a later one only logs a warning.
 */
#include "host/sdk/capture/SnapshotMgr.h"

#include "host/sdk/capture/CaptureTexts.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

void SnapshotMgr::Register() {
    engine::ComponentRegistry::Register<SnapshotMgr>("SnapshotMgr");
}

void SnapshotMgr::Awake() {
    if (inst != nullptr) {
        engine::Log::Warning(capture_texts::kSnapshotSingleton);
        return;
    }
    inst = this;
}

void SnapshotMgr::OnDestroy() {
    // A duplicate turned away in Awake must not clear the first one's pointer when it is
    // destroyed.
    if (inst == this) {
        inst = nullptr;  // never leave the static pointing at a destroyed component
    }
}

int SnapshotMgr::TakeSnapshot(engine::SceneObject* target) {
    (void)target;
    return 0;
}
