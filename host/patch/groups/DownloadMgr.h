// The per-group update component, one per resource group on a child object of the update
// system's instance. So far the base's members only; the group downloads add its download side.
#pragma once

#include "host/patch/groups/DownloadMgrBase.h"

namespace DramSel::CarvoskRuntime {

class DownloadMgr : public DownloadMgrBase {
public:
    static constexpr const char* kTypeName = "DownloadMgr";
    static void Register();
};

}  // namespace DramSel::CarvoskRuntime
