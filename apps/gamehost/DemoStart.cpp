#include "apps/gamehost/DemoStart.h"

#include "host/patch/version/NetConst.h"

namespace gamehost {

std::unique_ptr<loopback::DemoServers> StartDemo(const std::filesystem::path& content) {
    auto servers = std::make_unique<loopback::DemoServers>(content);
    // The first use of the gateway settings reads the package's edition settings, so the
    // package is open by now.
    NetConst::INIT_GATEWAY_HOST() = servers->gateway().address();
    NetConst::INIT_GATEWAY_PORT() = servers->gateway().port();
    return servers;
}

}  // namespace gamehost
