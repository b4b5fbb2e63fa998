// The multi-window receiver on the entry object. While `inMutilWindow` is set, the entry
// component ignores pause and resume. The Android notices that set and clear the flag come with
// the SDK bridge.
#pragma once

#include "platform/core/Component.h"

class AndroidSupportListener : public engine::Component {
public:
    // The first instance that woke; null before (and after it is destroyed).
    static AndroidSupportListener* instance() { return _instance; }

    bool inMutilWindow = false;

    void Awake() override;
    void OnDestroy() override;

private:
    static inline AndroidSupportListener* _instance = nullptr;
};
