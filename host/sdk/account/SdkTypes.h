// The account SDK managers' shared enumerations: the login kind each manager reports and the
// login state machine's states (spelt as the scripts know them).
#pragma once

#include <cstdint>

enum class LoginType : int32_t {
    PLATFORM_INNER = 1,
    PLATFORM = 2,
    PLATFORM_TENCENT = 3,
    PLATFORM_MALVIKJP = 10,
    PLATFORM_MALVIKUS = 20,
};

enum class SDKState : int32_t {
    UNINIT = 1,
    INITED = 2,
    LOGGING = 3,
    SDKLOGINED = 4,
    GATEWAYFIALED = 5,
    LOGINED = 6,
    LOGOUT = 7,
};
