// What `gamehost --demo` runs before the start scene loads, called here on the demo package of
// the build: the version query's first gateway becomes the demo's loopback gateway, in memory
// only, and the package on disk stays as it was.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "apps/gamehost/DemoStart.h"
#include "host/patch/version/NetConst.h"
#include "platform/assets/Package.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TextFile.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceProfile.h"
#include "tests/assets/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Every file below the folder with its bytes.
std::map<std::string, std::vector<uint8_t>> Snapshot(const fs::path& folder) {
    std::map<std::string, std::vector<uint8_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] =
                engine::ReadFileBytes(entry.path().string());
        }
    }
    return files;
}

bool Listens(const std::string& address, uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &to.sin_addr);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
    ::close(fd);
    return connected;
}

class DemoStartTest : public ::testing::Test {
protected:
    DemoStartTest() {
        engine::Log::SetMainThread(std::this_thread::get_id());
        engine::Log::SetWriter([](engine::LogType, std::string_view) {});
        engine::DeviceProfile profile;
        profile.SetFolders(package, temp.path() + "/data");
        engine::DeviceProfile::SetCurrent(profile);
        NetConst::Reset();
        engine::Resources::ClearCache();
    }
    ~DemoStartTest() override {
        NetConst::Reset();
        engine::Resources::ClearCache();
        engine::Package::Close();
        engine::DeviceProfile::SetCurrent(engine::DeviceProfile{});
        engine::Log::SetWriter({});
    }

    const fs::path package = fs::path(GAMEHOST_BINARY_DIR) / "demo-package";
    engine::TempFolder temp;
};

TEST_F(DemoStartTest, TheVersionQueryGoesToTheDemosGatewayAndThePackageStaysAsItWas) {
    const auto before = Snapshot(package);
    ASSERT_FALSE(before.empty());
    engine::Package::Open(package.string());

    auto servers = gamehost::StartDemo(fs::path(GAMEHOST_BINARY_DIR) / "cdn");
    ASSERT_NE(servers, nullptr);
    EXPECT_EQ(NetConst::INIT_GATEWAY_HOST(), servers->gateway().address());
    EXPECT_EQ(NetConst::INIT_GATEWAY_HOST(), "127.0.0.1");
    EXPECT_EQ(NetConst::INIT_GATEWAY_PORT(), servers->gateway().port());
    EXPECT_TRUE(Listens("127.0.0.1", servers->gateway().port()));
    // Only the first gateway of the version query changes; the rest keep the edition's values.
    EXPECT_EQ(NetConst::GATEWAY_HOST(), "login.gateway.invalid");
    EXPECT_EQ(NetConst::GATEWAY_PORT(), 10080);
    EXPECT_EQ(NetConst::PROXY_GATEWAY_HOST(), "login.gateway.invalid");

    servers.reset();
    EXPECT_TRUE(Snapshot(package) == before);
}

}  // namespace
