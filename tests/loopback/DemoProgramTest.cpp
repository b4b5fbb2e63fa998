// `gamehost --demo`, the real program: it logs the demo gateway's and both CDN hosts' addresses,
// exits 0, and leaves nothing listening on those ports.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "tests/e2e/ProgramRunner.h"

namespace {

// The "127.0.0.x:PORT" after `label` in the output; empty when it is not there.
std::pair<std::string, int> Address(const std::string& output, const std::string& label) {
    const auto at = output.find(label);
    if (at == std::string::npos)
        return {};
    std::size_t start = at + label.size();
    const auto colon = output.find(':', start);
    const auto end = output.find_first_not_of("0123456789", colon + 1);
    // With no colon, colon + 1 wraps to 0, so the digit search above still runs on a valid
    // position and its result is thrown away here. No digit after the colon gives end == colon +
    // 1, and std::stoi would throw on the empty text.
    if (colon == std::string::npos || end == colon + 1)
        return {};
    return {output.substr(start, colon - start),
            std::stoi(output.substr(colon + 1, end - colon - 1))};
}

bool Listens(const std::string& address, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, address.c_str(), &to.sin_addr);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    ::close(fd);
    return connected;
}

TEST(DemoProgram, LogsTheServersAddressesExitsZeroAndLeavesNothingListening) {
    const auto result = e2e::RunProgram(GAMEHOST_EXE, {"--demo", "--max-frames", "20"});
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const auto gateway = Address(result.output, "demo gateway: ");
    const auto first = Address(result.output, "demo CDN host: http://");
    // Address() stops at the first match of its label, and both CDN lines share one label. The
    // second host is therefore found by its address, and Address() then gets the output cut from
    // that point.
    const auto secondAt = result.output.find("demo CDN host: http://127.0.0.2");
    ASSERT_NE(secondAt, std::string::npos) << result.output;
    const auto second = Address(result.output.substr(secondAt), "demo CDN host: http://");
    EXPECT_EQ(gateway.first, "127.0.0.1") << result.output;
    EXPECT_EQ(first.first, "127.0.0.1") << result.output;
    EXPECT_EQ(second.first, "127.0.0.2") << result.output;
    EXPECT_NE(result.output.find("http://127.0.0.2:" + std::to_string(second.second) + "/cdn/"),
              std::string::npos);
    for (const auto& [address, port] : {gateway, first, second}) {
        // A failed Address() yields port 0, and a connect to that would fail too, so without this
        // check a missing address would pass as a closed port.
        ASSERT_GT(port, 0);
        // The program has exited by now, so a successful connect would mean that something still
        // holds the port.
        EXPECT_FALSE(Listens(address, port)) << address << ":" << port;
    }
}

}  // namespace
