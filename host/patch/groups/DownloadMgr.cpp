#include "host/patch/groups/DownloadMgr.h"

#include "platform/core/ComponentRegistry.h"

namespace DramSel::CarvoskRuntime {

void DownloadMgr::Register() {
    engine::ComponentRegistry::Register<DownloadMgr>(kTypeName);
}

}  // namespace DramSel::CarvoskRuntime
