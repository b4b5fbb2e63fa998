#include "host/sdk/AndroidSupportListener.h"

void AndroidSupportListener::Awake() {
    if (_instance == nullptr) {
        _instance = this;
    }
}

void AndroidSupportListener::OnDestroy() {
    if (_instance == this) {
        _instance = nullptr;
    }
}
