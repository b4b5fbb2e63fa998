// The process-wide settings and state of the login gateway (`NetConst`) and one host and port of
// its proxy list (`UrlInfo`). Every member is static and read-write; the first use of any of them
// sets all to their initial values, reading the edition's gateway and proxy gateway from the
// package (EditionSettings). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class UrlInfo {
public:
    UrlInfo(std::string host, int32_t port) : host(std::move(host)), port(port) {}

    std::string host;
    int32_t port = 0;

    // host, ":" and the port in decimal.
    std::string ToString() const;
};

class NetConst {
public:
    // The package's gateway state number: 63 until InitGatewayState reads "ClientConfig".
    static int32_t& GatewayState();
    // 0 official; set from the version reply.
    static int32_t& getwayType();
    // The scripts' login gateway (the edition's host at first); the server-state query's peer.
    static std::string& GATEWAY_HOST();
    static int32_t& GATEWAY_PORT();
    // Proxy gateways of the version query, tried in order; entries are shared so that a change
    // to one reaches every holder, as the scripts expect of the list.
    static std::vector<std::shared_ptr<UrlInfo>>& ProxyList();
    static std::string& PROXY_GATEWAY_HOST();
    static int32_t& PROXY_GATEWAY_PORT();
    // The version query's first gateway; the gateway chooser and the demo may replace it.
    static std::string& INIT_GATEWAY_HOST();
    static int32_t& INIT_GATEWAY_PORT();

    // Reads the first line of the packaged "ClientConfig" into GatewayState (0 when the file is
    // missing, empty, unreadable or holds no 32-bit integer), logging what it found.
    static void InitGatewayState();
    // "https://" GATEWAY_HOST ":" GATEWAY_PORT "?cmd=load_server?".
    static std::string GetServerStateUrl();
    static bool IsOfficial();

    // Forgets every value, so the next use starts from the initial ones again (tests).
    static void Reset();
};
