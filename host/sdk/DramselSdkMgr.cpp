#include "host/sdk/DramselSdkMgr.h"

DramselSdkMgr& DramselSdkMgr::inst() {
    if (!_inst) {
        _inst = std::make_unique<DramselSdkMgr>();
    }
    return *_inst;
}

void DramselSdkMgr::Init() {
    ++init_count_;
}

void DramselSdkMgr::Reset() {
    _inst.reset();
}
