// The demo's servers: the gateway's reply built from a content folder's index and the two CDN
// hosts, everything served and everything closed once stopped; a missing folder still starts;
// and the demo content folder of the build, served by the CDN, answers every hash list of its
// index and every resource those lists name.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/socket.h>

#include <sstream>

#include "host/net/P10Codec.h"
#include "platform/core/Log.h"
#include "platform/net/CurlHttpBackend.h"
#include "platform/net/Http.h"
#include "tests/loopback/LoopbackSupport.h"
#include "tools/loopback/ContentIndex.h"
#include "tools/loopback/DemoServers.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Returns the digest as lowercase hex, high nibble first, so a byte 0x3F becomes "3f". The case
// matters because the result is compared as text with the hash list, and its first lookup in the
// test is as part of a URL.
std::string Md5(const std::vector<std::uint8_t>& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr);
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < size; ++i) {
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 15];
    }
    return hex;
}

// Returns a connected descriptor that the caller must close, or -1 when the connect fails, in
// which case the socket is already closed here.
int Connect(const std::string& address, std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &to.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool Listens(const std::string& address, std::uint16_t port) {
    const int fd = Connect(address, port);
    if (fd >= 0)
        ::close(fd);
    return fd >= 0;
}

// The version request over a plain socket; the payload of the first answer frame.
Bytes AskVersion(std::uint16_t port) {
    const int fd = Connect("127.0.0.1", port);
    // A whole frame written out by hand, so this check does not depend on the packet writer. The
    // big-endian length 0x000A is 10: five bytes of flag, command and index plus five of payload.
    // 0x2A30 is command 10800, 08 3F is field 1 with the value 63, and 12 01 30 is field 2 with
    // the text "0".
    const std::uint8_t request[] = {0x00, 0x0A, 0x00, 0x2A, 0x30, 0x00,
                                    0x00, 0x08, 0x3F, 0x12, 0x01, 0x30};
    Bytes got;
    if (fd >= 0 && ::send(fd, request, sizeof request, MSG_NOSIGNAL) == sizeof request) {
        std::uint8_t buffer[4096];
        pollfd entry{fd, POLLIN, 0};
        // TCP may deliver the answer in pieces, so reading goes on until the two length bytes plus
        // the length they give have arrived. The size test comes first, which keeps got[0] and
        // got[1] from being read while the buffer is still empty. Each wait for more data lasts at
        // most ten seconds.
        while ((got.size() < 7 || got.size() < 2u + (got[0] << 8 | got[1])) &&
               ::poll(&entry, 1, 10'000) == 1) {
            const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            got.insert(got.end(), buffer, buffer + n);
        }
    }
    if (fd >= 0)
        ::close(fd);
    // Drops the seven header bytes: two of length, one flag, two of command and two of index. An
    // empty result can mean a failed connect, a timeout or an answer without payload, so callers
    // can only read a non-empty one as success.
    return got.size() >= 7 ? Bytes(got.begin() + 7, got.end()) : Bytes{};
}

class DemoServersTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetMainThread(std::this_thread::get_id());
        // The backend is global to the process, so each test installs its own and TearDown() takes
        // it out again.
        engine::Http::SetBackend(
            std::make_shared<engine::CurlHttpBackend>(engine::CurlHttpBackend::Drive::Worker));
    }
    void TearDown() override { engine::Http::SetBackend(nullptr); }
};

TEST_F(DemoServersTest, TheReplyNamesTheIndexEntriesAndBothHostsAndStopClosesEverything) {
    const auto folder = loopback_test::TestFolder("loopback-demo-");
    loopback_test::WriteFile(
        folder / "index.json",
        R"({"format": 1, "groups": [{"platform": "android", "entry": "$DEFAULT_RES$1$0$5"},
                                                        {"platform": "android", "entry": "$painting$2"}]})");
    loopback_test::WriteFile(folder / "android" / "hash" / "$painting$2", "p,1,x\n");
    // Kept outside the block below, because the ports are checked once more after the servers in
    // it are destroyed.
    std::uint16_t ports[3];
    {
        loopback::DemoServers servers(folder);
        // Declared after the servers, so it is destroyed before them: its thread is joined while
        // the logs it reads still exist.
        loopback_test::LogReader reader([&servers] {
            (void)servers.gateway().log().size();
            (void)servers.cdn().log().size();
        });
        ASSERT_TRUE(servers.hasContent());
        const auto& reply = servers.reply();
        ASSERT_EQ(reply.version_size(), 2);
        EXPECT_EQ(reply.version(0), "$DEFAULT_RES$1$0$5");
        EXPECT_EQ(reply.version(1), "$painting$2");
        ports[0] = servers.gateway().port();
        ports[1] = servers.cdn().port(0);
        ports[2] = servers.cdn().port(1);
        ASSERT_EQ(reply.cdn_list_size(), 2);
        EXPECT_EQ(reply.cdn_list(0), "http://127.0.0.1:" + std::to_string(ports[1]) + "/");
        EXPECT_EQ(reply.cdn_list(1), "http://127.0.0.2:" + std::to_string(ports[2]) + "/cdn/");
        EXPECT_EQ(reply.gateway_port(), ports[0]);

        // The payload must match the encoded reply() byte for byte, which ties what goes over the
        // wire to the message checked above.
        EXPECT_EQ(AskVersion(ports[0]), p10::Encode(reply));
        // The base URLs are used exactly as the reply gives them, so the second host's "/cdn/"
        // prefix is tested as a client would meet it.
        for (const auto& base : reply.cdn_list()) {
            const auto result =
                engine::Http::Get(base + "android/hash/$painting$2", std::chrono::seconds(10));
            EXPECT_EQ(result.BodyText(), "p,1,x\n") << base;
        }
        // AskVersion() made the gateway's first connection, and 63 is the 0x3F in its request.
        EXPECT_EQ(servers.gateway().log().at(0).frames.at(0).state, 63u);
    }
    // The servers went out of scope just above, so these connects test that destroying them closes
    // all three ports.
    EXPECT_FALSE(Listens("127.0.0.1", ports[0]));
    EXPECT_FALSE(Listens("127.0.0.1", ports[1]));
    EXPECT_FALSE(Listens("127.0.0.2", ports[2]));
    std::filesystem::remove_all(folder);
}

TEST_F(DemoServersTest, AMissingContentFolderStillStartsWithNothingToServe) {
    loopback::DemoServers servers("/nonexistent/gamehost-demo-cdn");
    EXPECT_FALSE(servers.hasContent());
    EXPECT_EQ(servers.reply().version_size(), 0);
    EXPECT_EQ(engine::Http::Get(servers.cdn().baseUrl(1) + "index.json").responseCode, 404);
    // Even without content the version request gets a reply with a payload; AskVersion() would
    // return empty bytes for no answer.
    EXPECT_FALSE(AskVersion(servers.gateway().port()).empty());
}

// The folder the build makes beside the demo package.
TEST_F(DemoServersTest, TheDemoContentFolderAnswersEveryHashListAndResource) {
    const std::filesystem::path folder = std::filesystem::path(DEMO_PACKAGE).parent_path() / "cdn";
    // A build without the demo content is reported as skipped, not as failed.
    if (!std::filesystem::exists(folder / "index.json")) {
        GTEST_SKIP() << "the build has made no demo content folder at " << folder;
    }
    loopback::DemoServers servers(folder);
    ASSERT_TRUE(servers.hasContent());
    const auto index = loopback::ReadContentIndex(folder);
    ASSERT_FALSE(index.groups.empty());
    std::size_t resources = 0;
    for (const auto& group : index.groups) {
        // Both hosts serve the same folder, so each list and each resource is fetched from both.
        for (std::size_t host = 0; host < 2; ++host) {
            const std::string base = servers.cdn().baseUrl(host) + group.platform;
            const auto list =
                engine::Http::Get(base + "/hash/" + group.entry, std::chrono::seconds(10));
            ASSERT_TRUE(list.succeeded()) << group.entry << ": " << list.error;
            std::istringstream lines(list.BodyText());
            for (std::string line; std::getline(lines, line);) {
                // A line is name,size,md5: for "p,1,x" the commas are at 1 and 3, the size is "1"
                // and the hash "x". With no comma at all, first + 1 wraps to 0 and second is npos
                // as well, so the one check below covers both cases.
                const auto first = line.find(','), second = line.find(',', first + 1);
                ASSERT_NE(second, std::string::npos) << line;
                const std::string md5 = line.substr(second + 1);
                const auto file =
                    engine::Http::Get(base + "/resource/" + md5, std::chrono::seconds(10));
                ASSERT_TRUE(file.succeeded()) << line;
                // The size is compared as text, so the list must give it in plain decimal without
                // padding.
                EXPECT_EQ(std::to_string(file.body.size()),
                          line.substr(first + 1, second - first - 1));
                EXPECT_EQ(Md5(file.body), md5);
                // Counted once per host. The check after the loops needs it, since empty lists
                // would otherwise pass without a single resource fetched.
                ++resources;
            }
        }
    }
    EXPECT_GT(resources, 0u);
}

}  // namespace
