// Address text both ways through the C library's inet_pton / inet_ntop.
#include "platform/net/IpAddress.h"

#include <arpa/inet.h>

#include <charconv>
#include <cstring>

namespace engine {

// Converts addresses between raw bytes in network order and text. Parse tries IPv4 first, then
// IPv6 with an optional numeric zone, and builds its result through V4 or V6; ToString reverses
// this. V4 leaves the last twelve bytes zero, which lets the defaulted equality compare whole
// arrays.
IpAddress IpAddress::V4(const std::array<std::uint8_t, 4>& bytes) {
    IpAddress address;
    address.family_ = AddressFamily::InterNetwork;
    std::memcpy(address.bytes_.data(), bytes.data(), bytes.size());
    return address;
}

IpAddress IpAddress::V6(const std::array<std::uint8_t, 16>& bytes, std::uint32_t scopeId) {
    IpAddress address;
    address.family_ = AddressFamily::InterNetworkV6;
    address.bytes_ = bytes;
    address.scopeId_ = scopeId;
    return address;
}

std::optional<IpAddress> IpAddress::Parse(std::string_view text) {
    // inet_pton wants a terminated string and rejects anything longer than an address.
    if (text.empty() || text.size() > 64 || text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    // With NUL bytes refused above, c_str() shows inet_pton the whole text and not just a
    // valid-looking start.
    std::string whole(text);
    std::array<std::uint8_t, 16> bytes{};
    if (inet_pton(AF_INET, whole.c_str(), bytes.data()) == 1) {
        return V4({bytes[0], bytes[1], bytes[2], bytes[3]});
    }
    std::uint32_t scope = 0;
    // For "fe80::1%2" the scope becomes 2 and the text is cut to "fe80::1", since inet_pton takes
    // no zone.
    std::size_t percent = whole.find('%');
    if (percent != std::string::npos) {
        const char* first = whole.data() + percent + 1;
        const char* last = whole.data() + whole.size();
        auto [end, error] = std::from_chars(first, last, scope);
        // Refuses an empty zone, an interface name such as "%eth0", trailing characters, and
        // numbers beyond 32 bits.
        if (first == last || error != std::errc() || end != last) {
            return std::nullopt;
        }
        whole.resize(percent);
    }
    if (inet_pton(AF_INET6, whole.c_str(), bytes.data()) == 1) {
        return V6(bytes, scope);
    }
    return std::nullopt;
}

std::string IpAddress::ToString() const {
    char text[INET6_ADDRSTRLEN] = {};
    int af = family_ == AddressFamily::InterNetwork ? AF_INET : AF_INET6;
    if (inet_ntop(af, bytes_.data(), text, sizeof text) == nullptr) {
        return {};
    }
    std::string result(text);
    // Scope 0 means no zone, so "fe80::1%0" is printed as "fe80::1".
    if (family_ == AddressFamily::InterNetworkV6 && scopeId_ != 0) {
        result += '%';
        result += std::to_string(scopeId_);
    }
    return result;
}

}  // namespace engine
