// A constant holder that no code reads.
#pragma once

struct SDKConst {
    static inline bool HESK_USE_SDK_PC_LOGIN = false;
};
