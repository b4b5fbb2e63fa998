#include "host/patch/freehost/FreeConnectMgr.h"

#include "host/patch/groups/Carvosk.h"

FreeConnectMgr& FreeConnectMgr::inst() {
    if (!_inst) {
        _inst = std::make_unique<FreeConnectMgr>();
    }
    return *_inst;
}

void FreeConnectMgr::Reset() {
    _inst.reset();
}

void FreeConnectMgr::ConvertFreeUrl() {
    auto* carvosk = DramSel::CarvoskRuntime::Carvosk::Inst();
    urls = carvosk != nullptr ? carvosk->GetCdnUrlList() : std::vector<std::string>{};
    total = static_cast<int>(urls.size());
    count = total;
}
