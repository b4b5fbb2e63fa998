#include "host/patch/hotupdate/IOnDllLoaded.h"

namespace KVRS::HotUpdate {

// Out of line, so the program holds the interface's one type identity that modules bind to.
IOnDllLoaded::~IOnDllLoaded() = default;

}  // namespace KVRS::HotUpdate
