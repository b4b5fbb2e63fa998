/*
 * Tests the current gateway state against a build constant, loading the edition settings first if
 * nothing has yet.
 */
#include "host/patch/version/FixedDefine.h"

#include "host/patch/version/NetConst.h"

bool FixedDefine::CheckNextVersion() {
    return NetConst::GatewayState() >= NextGatewayState;
}
