// The update driver, so far only the error kind its callbacks report.
#pragma once

namespace DramSel::CarvoskRuntime {

class Carvosk {
public:
    enum class CHECK_UPDATE_ERROR { NONE = 0, NETWORK = 1, DISK = 2, VERIFY = 3 };
};

}  // namespace DramSel::CarvoskRuntime
