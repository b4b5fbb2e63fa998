/*
 * Checks that a listen address is a loopback one and opens a listener on it, reporting a bad
 * address and a failed listen as different exception types.
 */
#include "tools/loopback/ServerSupport.h"

#include <stdexcept>

namespace loopback::detail {

asio::ip::address_v4 LoopbackAddress(const std::string& owner, const std::string& text) {
    std::error_code error;
    const auto address = asio::ip::make_address_v4(text, error);
    if (error || (address.to_uint() >> 24) != 127) {
        throw std::invalid_argument(owner + ": \"" + text +
                                    "\" is not an address in 127.0.0.0/8");
    }
    return address;
}

void Listen(asio::ip::tcp::acceptor& acceptor, const std::string& owner,
            const asio::ip::address_v4& address, std::uint16_t port) {
    const asio::ip::tcp::endpoint endpoint(address, port);
    std::error_code error;
    acceptor.open(endpoint.protocol(), error);
    if (!error) {
        // Must come between open and bind to have an effect on the bind.
        acceptor.set_option(asio::socket_base::reuse_address(true), error);
    }
    if (!error) {
        acceptor.bind(endpoint, error);
    }
    if (!error) {
        acceptor.listen(asio::socket_base::max_listen_connections, error);
    }
    if (error) {
        std::error_code ignored;
        // An acceptor left open would make the next open on it fail.
        acceptor.close(ignored);
        throw std::runtime_error(owner + ": cannot listen on " + Text(endpoint) + ": " +
                                 error.message());
    }
}

}  // namespace loopback::detail
