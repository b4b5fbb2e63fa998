// The update driver, so far only the error kind its callbacks report.
#pragma once

namespace DramSel::CarvoskRuntime {

// At namespace scope with a fixed underlying type so that the callback types can declare it
// without this header; scripts and host code name it Carvosk::CHECK_UPDATE_ERROR.
enum class CHECK_UPDATE_ERROR : int { NONE = 0, NETWORK = 1, DISK = 2, VERIFY = 3 };

class Carvosk {
public:
    using CHECK_UPDATE_ERROR = DramSel::CarvoskRuntime::CHECK_UPDATE_ERROR;
};

}  // namespace DramSel::CarvoskRuntime
