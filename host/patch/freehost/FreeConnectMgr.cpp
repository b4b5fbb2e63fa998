/*
 * Keeps the table of free addresses and applies it to the CDN list held by Carvosk. ConvertFreeUrl
 * sets both counters to the same length, so a SetFreeHost call after it goes straight on to the
 * rewrite.
 */
#include "host/patch/freehost/FreeConnectMgr.h"

#include "host/patch/groups/Carvosk.h"
#include "host/sdk/account/SdkHost.h"
#include "platform/core/Log.h"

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
    // Without a Carvosk both counters become 0, which IsFinishAll takes as finished.
    total = carvosk != nullptr ? static_cast<int>(carvosk->GetCdnUrlList().size()) : 0;
    count = total;
}

void FreeConnectMgr::SetFreeHost(const std::string& url, const std::string& freeUrl) {
    // A repeated url leaves the table unchanged but still raises count.
    urls.emplace(url, freeUrl);
    count += 1;
    if (count < total) {
        return;
    }
    auto* carvosk = DramSel::CarvoskRuntime::Carvosk::Inst();
    std::vector<std::string> list =
        carvosk != nullptr ? carvosk->GetCdnUrlList() : std::vector<std::string>{};
    for (std::string& entry : list) {
        std::string free = SwitchToFreeUrl(entry);
        // An address with no record comes back as itself; a recorded empty text leaves the entry
        // as it was.
        if (!free.empty()) {
            entry = std::move(free);
        }
    }
    engine::Log::Info("fetch free url done....................");
    if (carvosk != nullptr) {
        carvosk->SetCdnUrlList(list);
    }
}

std::string FreeConnectMgr::SwitchToFreeUrl(const std::string& url) {
    auto it = urls.find(url);
    std::string result = it != urls.end() ? it->second : url;
    sdk_account::VorrentaDebug().Log("url:" + url + " freeUrl:" + result);
    return result;
}
