// A build constant that the scripts compare the gateway state with.
#pragma once

#include <cstdint>

class FixedDefine {
public:
    static constexpr int32_t NextGatewayState = 45;

    // NetConst's GatewayState is at least NextGatewayState (greater than 44).
    static bool CheckNextVersion();
};
