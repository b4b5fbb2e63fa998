// An IPv4 or IPv6 address value, as the name resolver returns it and sockets connect to it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The engine's address families (values as the scripts see them).
enum class AddressFamily : int { Unspecified = 0, InterNetwork = 2, InterNetworkV6 = 23 };

class IpAddress {
public:
    static IpAddress V4(const std::array<std::uint8_t, 4>& bytes);
    static IpAddress V6(const std::array<std::uint8_t, 16>& bytes, std::uint32_t scopeId = 0);
    // Dotted IPv4 or IPv6 text (an IPv6 zone "%n" with a numeric n is accepted); nothing for
    // anything else, host names included.
    static std::optional<IpAddress> Parse(std::string_view text);

    AddressFamily family() const { return family_; }
    // The first 4 (IPv4) or all 16 (IPv6) bytes are the address, in network order.
    const std::array<std::uint8_t, 16>& bytes() const { return bytes_; }
    std::uint32_t scopeId() const { return scopeId_; }

    // "192.168.0.1", "::1", "fe80::1%2".
    std::string ToString() const;

    friend bool operator==(const IpAddress&, const IpAddress&) = default;

private:
    IpAddress() = default;
    AddressFamily family_ = AddressFamily::InterNetwork;
    std::array<std::uint8_t, 16> bytes_{};
    std::uint32_t scopeId_ = 0;
};

}  // namespace engine
