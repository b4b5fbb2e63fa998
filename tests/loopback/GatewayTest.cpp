// The loopback gateway through a client of the host's own Connection and PackStream: the
// version request logged and answered with the configured reply (byte for byte what protoc
// makes of the same text), every connection mode, bad frames, and stop and restart.
#include <google/protobuf/text_format.h>
#include <google/protobuf/unknown_field_set.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/net/Connection.h"
#include "host/net/P10Codec.h"
#include "host/net/PackStream.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"
#include "platform/net/testing/PollUntil.h"
#include "tests/loopback/LoopbackSupport.h"
#include "tools/loopback/Gateway.h"
#include "tools/loopback/ZlibStream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using engine::Dispatcher;
using engine::testing::PollUntil;
using loopback::Gateway;
using loopback::GatewayConnectionLog;
using loopback::GatewayMode;
using loopback::GatewayOptions;
using loopback_test::ReadFile;

// Handed to each gateway that Start() makes as its time limit for a connection. The tests measure
// against it in both directions: a silent connection must last at least this long, and one in
// close mode must end sooner.
constexpr auto kBound = std::chrono::milliseconds(500);

Bytes FileBytes(const std::string& path) {
    const std::string text = ReadFile(path);
    return Bytes(text.begin(), text.end());
}

p10::sc_10801 TextReply() {
    p10::sc_10801 reply;
    const std::string text = ReadFile(std::string(LOOPBACK_DATA) + "/sc_10801_reply.txt");
    // A parse failure marks the test as failed but does not stop it, because a fatal assertion
    // cannot be used in a function that returns a value.
    EXPECT_TRUE(google::protobuf::TextFormat::ParseFromString(text, &reply));
    return reply;
}

// The version request as the host writes it: header and payload through the packet writer.
Bytes VersionRequest(std::uint32_t state, const std::string& platform, std::uint16_t idx = 0) {
    p10::cs_10800 request;
    request.set_state(state);
    request.set_platform(platform);
    const Bytes payload = p10::Encode(request);
    PackStream stream;
    // The length counts what follows it: one flag byte, two of command, two of index, then the
    // payload. State 63 with platform "0" encodes to 5 payload bytes, so the length is 10 and the
    // whole frame 12 bytes.
    stream.WriteUint16(static_cast<std::uint32_t>(payload.size() + 5));
    stream.WriteUint8(0);
    stream.WriteUint16(10800);
    stream.WriteUint16(idx);
    stream.Write(std::span<const std::uint8_t>(payload), 0, static_cast<int>(payload.size()));
    return *stream.ToArray();
}

// Builds a frame with flag and index 0 whose length is written as given, not derived from the
// payload, so that a test can send a wrong one. RawFrame(6, 10001, {0x01}) gives 00 06 00 27 11 00
// 00 01, where 6 is the five header bytes after the length plus one of payload.
Bytes RawFrame(std::uint16_t length, std::uint16_t cmd, const Bytes& payload) {
    Bytes frame{static_cast<std::uint8_t>(length >> 8),
                static_cast<std::uint8_t>(length),
                0,
                static_cast<std::uint8_t>(cmd >> 8),
                static_cast<std::uint8_t>(cmd),
                0,
                0};
    if (!payload.empty()) {  // GCC 12 warns about the empty insert
        frame.insert(frame.end(), payload.begin(), payload.end());
    }
    return frame;
}

// A client of the host's connection class; its events arrive through the dispatcher, which
// the waits run.
class Client {
public:
    explicit Client(std::uint16_t port)
        : connection_(std::make_shared<Connection>("127.0.0.1", port)) {
        connection_->onConnected()->AddListener(
            ConnectListener::FromFunctor([this] { connected = true; }, this));
        // A disconnect and a socket error both set ended, so WaitEnded() serves for a stream
        // closed by the gateway as well as for a refused connect.
        connection_->onDisconnected()->AddListener(
            DisconnectListener::FromFunctor([this](bool) { ended = true; }, this));
        connection_->onError()->AddListener(
            SocketErrorListener::FromFunctor([this](engine::SocketError) { ended = true; }, this));
        connection_->onData()->AddListener(PacketListener::FromFunctor(
            [this](std::shared_ptr<Packet> packet) { packets.push_back(std::move(packet)); },
            this));
        connection_->Connect();
    }
    // The listeners capture this, so the object must not go away while the connection can still
    // call them. After Dispose() the client drops its own reference and keeps running the
    // dispatcher until the last other one is gone, or until the time limit of Pump() passes.
    ~Client() {
        connection_->Dispose();
        std::weak_ptr<Connection> weak = connection_;
        connection_.reset();
        Pump([&] { return weak.expired(); });
    }

    // Runs the dispatcher's pending work between checks of done, on the calling thread. It is
    // static so that tests can also wait for a change in a gateway's log while client events keep
    // flowing.
    static bool Pump(const std::function<bool()>& done,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        return PollUntil(
            done, [] { Dispatcher::RunPending(); }, limit);
    }
    bool WaitConnected() {
        return Pump([this] { return connected; });
    }
    bool WaitPackets(std::size_t count) {
        return Pump([&] { return packets.size() >= count; });
    }
    bool WaitEnded() {
        return Pump([this] { return ended; });
    }
    // After the connect (a send before it would be refused with 10057).
    void Send(const Bytes& bytes) {
        // A fatal assertion leaves only this method, not the test, so after a failed connect
        // nothing is sent and the test goes on to its next wait.
        ASSERT_TRUE(WaitConnected());
        connection_->Send(std::make_shared<Bytes>(bytes));
    }

    // These are plain members without a lock, because the listeners that write them run inside
    // Pump(), on the same thread that reads them. None is ever reset, so they tell what has
    // happened so far and not the present state.
    bool connected = false;
    bool ended = false;
    std::vector<std::shared_ptr<Packet>> packets;

private:
    std::shared_ptr<Connection> connection_;
};

class GatewayTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Log::SetMainThread(std::this_thread::get_id());
        // The dispatcher is shared by the whole process; clearing it before and after keeps work
        // queued by one test from running in the next.
        Dispatcher::Clear();
    }
    void TearDown() override { Dispatcher::Clear(); }

    // A gateway with the text reply and the modes, started, its log read by another thread.
    Gateway& Start(std::vector<std::string> modes, p10::sc_10801 reply = TextReply()) {
        GatewayOptions options;
        // Leaves just the modes the test names, whatever the options start with.
        options.modes.clear();
        for (const auto& mode : modes) {
            options.modes.push_back(GatewayMode::Parse(mode));
        }
        options.reply = std::move(reply);
        options.bound = kBound;
        gateways_.push_back(std::make_unique<Gateway>(std::move(options)));
        // Refers to the object behind the unique_ptr, not to the vector's slot, so it stays valid
        // for the test and the reader thread when a second Start() makes the vector grow.
        Gateway& gateway = *gateways_.back();
        gateway.Start();
        readers_.push_back(std::make_unique<loopback_test::LogReader>([&gateway] {
            for (const auto& entry : gateway.log()) {
                (void)entry.frames.size();
            }
        }));
        return gateway;
    }

    // The order of these two members matters: members are destroyed in reverse, so the reader
    // threads are joined before the gateways whose logs they read are gone.
    std::vector<std::unique_ptr<Gateway>> gateways_;
    std::vector<std::unique_ptr<loopback_test::LogReader>> readers_;
};

TEST_F(GatewayTest, TheVersionRequestIsLoggedAndAnsweredWithTheProtocEncodedReply) {
    Gateway& gateway = Start({"answer"});
    const Bytes request = VersionRequest(63, "0");
    // Pins VersionRequest() to fixed bytes, so the other tests can build on it. 0x000A is the
    // length 10, 0x2A30 the command 10800, 08 3F field 1 with 63, and 12 01 30 field 2 with "0".
    ASSERT_EQ(request,
              (Bytes{0x00, 0x0A, 0x00, 0x2A, 0x30, 0x00, 0x00, 0x08, 0x3F, 0x12, 0x01, 0x30}));

    Client client(gateway.port());
    ASSERT_TRUE(client.WaitConnected());
    client.Send(request);
    ASSERT_TRUE(client.WaitPackets(1));
    const Packet& answer = *client.packets[0];
    EXPECT_FALSE(answer.isCompressed());
    EXPECT_EQ(answer.cmd(), 10801);
    EXPECT_EQ(answer.idx(), 0);
    EXPECT_EQ(*answer.data(), FileBytes(std::string(LOOPBACK_FIXTURES) + "/sc_10801_reply.bin"));

    // The client can have the answer before the gateway has logged the write, so the counters are
    // read only after this wait.
    ASSERT_TRUE(Client::Pump([&] { return gateway.log()[0].writes == 1; }));
    const auto log = gateway.log();
    ASSERT_EQ(log.size(), 1u);
    ASSERT_EQ(log[0].frames.size(), 1u);
    EXPECT_EQ(log[0].frames[0].state, 63u);
    EXPECT_EQ(log[0].frames[0].platform, "0");
    EXPECT_EQ(log[0].frames[0].bytes, request);
    EXPECT_EQ(log[0].mode, "answer");
    EXPECT_EQ(log[0].bytesReceived, request.size());
    // The log counts whole frames, while data() holds the payload alone; the 7 is the header,
    // length bytes included.
    EXPECT_EQ(log[0].bytesSent, answer.data()->size() + 7);
    EXPECT_EQ(log[0].writes, 1u);
}

TEST_F(GatewayTest, AReplyWithoutProxyAndCdnListCarriesNoFieldsFiveSixAndTen) {
    p10::sc_10801 reply = TextReply();
    reply.set_proxy_ip("");  // set, but equal to the default: left out
    reply.set_proxy_port(0);
    reply.clear_cdn_list();
    Gateway& gateway = Start({"answer"}, reply);
    Client client(gateway.port());
    client.Send(VersionRequest(1, "0"));
    ASSERT_TRUE(client.WaitPackets(1));

    // Reads the payload without its schema, so just the field numbers really on the wire show up.
    // Decoded as sc_10801, a field sent with its default value would be hard to tell from one left
    // out.
    google::protobuf::UnknownFieldSet fields;
    const Bytes& payload = *client.packets[0]->data();
    ASSERT_TRUE(fields.ParseFromArray(payload.data(), static_cast<int>(payload.size())));
    // A set, because a repeated field appears once per element.
    std::set<int> numbers;
    for (int i = 0; i < fields.field_count(); ++i) {
        numbers.insert(fields.field(i).number());
    }
    EXPECT_EQ(numbers, (std::set<int>{1, 2, 3, 4, 7, 8, 9}));
}

TEST_F(GatewayTest, RepliesAFrameCannotHoldAreRefusedAtStart) {
    p10::sc_10801 reply = TextReply();
    reply.set_url(std::string(65'600, 'u'));
    GatewayOptions options;
    options.reply = reply;
    EXPECT_THROW(Gateway{options}, std::invalid_argument);
    options.reply = TextReply();
    options.modes = {GatewayMode::Parse("raw")};
    // The 16-bit length reaches 65,535 and includes five header bytes, so 65,530 is the largest
    // payload that fits and this one is a single byte too long.
    options.modes[0].bytes.assign(65'531, 0);
    EXPECT_THROW(Gateway{options}, std::invalid_argument);
    // Goes back to a default mode, as the reply was restored above, so that the address is the
    // only thing left to refuse.
    options.modes = {GatewayMode{}};
    options.address = "10.0.0.1";
    EXPECT_THROW(Gateway{options}, std::invalid_argument);
}

// Lets protoc judge the payload against the schema: its exit status is the result and its output
// is thrown away. The payload goes through a file in the test's folder, which the next call
// overwrites.
bool ProtocDecodes(const Bytes& payload, const std::filesystem::path& folder) {
    const auto file = folder / "payload.bin";
    loopback_test::WriteFile(file, std::string(payload.begin(), payload.end()));
    const std::string command =
        std::string(PROTOC_EXE) + " --decode=p10.sc_10801 --proto_path=" + P10_PROTO_DIR + " " +
        P10_PROTO_DIR + "/p10.proto < " + file.string() + " > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

TEST_F(GatewayTest, ModesShapeTheAnswer) {
    // Modes are taken in the order of the connections, one each, so the client at index i below
    // meets the mode at index i here.
    Gateway& gateway = Start({"raw", "dribble", "compressed", "command 10999", "repeat 2"});
    const Bytes reply = gateway.replyPayload();
    const auto folder = loopback_test::TestFolder("loopback-gateway-");
    // Held by pointer because the listeners capture the client's address, which must not change
    // when the vector grows.
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < 5; ++i) {
        clients.push_back(std::make_unique<Client>(gateway.port()));
        ASSERT_TRUE(clients.back()->WaitConnected());
        // Accepted in this order, so each connection has its mode.
        ASSERT_TRUE(Client::Pump([&] { return gateway.log().size() == clients.size(); }));
        // Each request carries its own index, so that an answer can be matched to its request;
        // client 3 checks this below.
        clients.back()->Send(VersionRequest(1, "0", static_cast<std::uint16_t>(i)));
    }
    for (std::size_t i = 0; i < clients.size(); ++i) {
        // Only the last client, in the "repeat 2" mode, has two frames to wait for.
        ASSERT_TRUE(clients[i]->WaitPackets(i == 4 ? 2 : 1)) << i;
    }
    // A write is logged when it completes, which may be after the client has read it.
    ASSERT_TRUE(Client::Pump([&] {
        // One snapshot serves both conditions. In dribble mode the count must reach the whole
        // frame, payload plus 7 header bytes, since each byte is a write of its own.
        const auto log = gateway.log();
        return log[1].writes == reply.size() + 7 && log[4].writes == 1;
    }));
    const auto log = gateway.log();

    // raw: one 10801 frame whose default payload is no reply at all.
    const Packet& raw = *clients[0]->packets[0];
    EXPECT_EQ(raw.cmd(), 10801);
    EXPECT_EQ(*raw.data(), GatewayMode::DefaultRawPayload());
    EXPECT_FALSE(ProtocDecodes(*raw.data(), folder));
    EXPECT_TRUE(ProtocDecodes(reply, folder));  // the same check accepts the real reply

    // dribble: one write per byte, the client still reads the one frame.
    EXPECT_EQ(*clients[1]->packets[0]->data(), reply);
    EXPECT_EQ(log[1].writes, reply.size() + 7);
    EXPECT_EQ(log[1].bytesSent, reply.size() + 7);

    // compressed: flag 1, a zlib stream of the reply.
    const Packet& compressed = *clients[2]->packets[0];
    EXPECT_TRUE(compressed.isCompressed());
    EXPECT_EQ(compressed.cmd(), 10801);
    EXPECT_EQ(loopback::Inflate(*compressed.data(), 1 << 20), reply);

    // command N: the reply under that command, with the request's index.
    EXPECT_EQ(clients[3]->packets[0]->cmd(), 10999);
    EXPECT_EQ(clients[3]->packets[0]->idx(), 3);
    EXPECT_EQ(*clients[3]->packets[0]->data(), reply);

    // repeat 2: two frames in one write.
    ASSERT_EQ(clients[4]->packets.size(), 2u);
    EXPECT_EQ(*clients[4]->packets[1]->data(), reply);
    EXPECT_EQ(log[4].writes, 1u);
    // Both frames carry their own header, so the 7 bytes count twice although there was a single
    // write.
    EXPECT_EQ(log[4].bytesSent, 2 * (reply.size() + 7));
    std::filesystem::remove_all(folder);
}

TEST_F(GatewayTest, SilentThenAnswerAnswersOnlyTheSecondConnectionAndSilentEndsAtItsBound) {
    Gateway& gateway = Start({"silent", "answer"});
    Client silent(gateway.port());
    ASSERT_TRUE(silent.WaitConnected());
    // The second client connects only once the first is in the log; otherwise the two could be
    // accepted in the other order and swap their modes.
    ASSERT_TRUE(Client::Pump([&] { return gateway.log().size() == 1; }));
    Client answered(gateway.port());
    silent.Send(VersionRequest(1, "0"));
    answered.Send(VersionRequest(2, "0"));
    ASSERT_TRUE(answered.WaitPackets(1));

    ASSERT_TRUE(silent.WaitEnded());
    EXPECT_TRUE(silent.packets.empty());
    ASSERT_TRUE(gateway.WaitForClosed(1));
    const auto log = gateway.log();
    EXPECT_EQ(log[0].mode, "silent");
    // Tells an expired time limit apart from a close by the gateway's own choice, logged as
    // "server", and from Stop(), logged as "stop".
    EXPECT_EQ(log[0].closedBy, "bound");
    EXPECT_EQ(log[0].bytesSent, 0u);
    EXPECT_EQ(log[0].frames.at(0).state, 1u);  // read and logged, never answered
    EXPECT_GE(log[0].closedAt - log[0].openedAt, kBound);
    EXPECT_EQ(log[1].mode, "answer");
    EXPECT_EQ(log[1].writes, 1u);  // its own idle bound may pass by now too
}

TEST_F(GatewayTest, CloseEndsTheStreamAtOnce) {
    Gateway& gateway = Start({"close"});
    Client client(gateway.port());
    // Nothing is sent first: in this mode the gateway ends the stream without waiting for a
    // request.
    ASSERT_TRUE(client.WaitEnded());
    ASSERT_TRUE(gateway.WaitForClosed(1));
    const auto log = gateway.log();
    EXPECT_EQ(log[0].closedBy, "server");
    EXPECT_LT(log[0].closedAt - log[0].openedAt, kBound);
    EXPECT_EQ(log[0].bytesSent, 0u);
}

TEST_F(GatewayTest, OtherFramesAreOnlyLoggedAndBadFramesCloseTheConnection) {
    Gateway& gateway = Start({"answer"});
    {
        Client client(gateway.port());
        // A well-formed frame with another command comes first. It must be logged but get no
        // answer, which the index 9 of the only packet confirms, as that belongs to the second
        // frame.
        client.Send(RawFrame(6, 10001, {0x01}));
        client.Send(VersionRequest(5, "7", 9));
        ASSERT_TRUE(client.WaitPackets(1));
        EXPECT_EQ(client.packets.size(), 1u);
        EXPECT_EQ(client.packets[0]->idx(), 9);
        const auto log = gateway.log();
        ASSERT_EQ(log[0].frames.size(), 2u);
        EXPECT_EQ(log[0].frames[0].cmd, 10001);
        // The state is unset here, since only a version request is decoded into state and
        // platform.
        EXPECT_FALSE(log[0].frames[0].state);
        EXPECT_EQ(log[0].frames[1].platform, "7");
    }
    struct Bad {
        Bytes bytes;
        std::string note;
    };
    // The first frame claims length 3, too short for the five header bytes that must follow. The
    // second has a valid length, 6, but its payload 0xFF is a varint whose top bit promises
    // another byte that never comes.
    for (const Bad& bad : {Bad{RawFrame(3, 10800, {}), "frame length 3 is below 5"},
                           Bad{RawFrame(6, 10800, {0xFF}), "undecodable version request"}}) {
        Client client(gateway.port());
        client.Send(bad.bytes);
        // Waiting for the end before the next client is made also fixes the log order: the bad
        // frames are entries 1 and 2, after the good client's entry 0.
        ASSERT_TRUE(client.WaitEnded()) << bad.note;
        EXPECT_TRUE(client.packets.empty());
    }
    // The count of three includes the first client, whose connection ended when it left its block.
    ASSERT_TRUE(gateway.WaitForClosed(3));
    const auto log = gateway.log();
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(log[i].closedBy, "server") << i;
    }
    EXPECT_EQ(log[1].note, "frame length 3 is below 5");
    EXPECT_NE(log[2].note.find("undecodable version request"), std::string::npos) << log[2].note;
    // A frame that is complete but cannot be decoded is still logged before the connection closes.
    EXPECT_EQ(log[2].frames.size(), 1u);
}

TEST_F(GatewayTest, GatewaysRunSideBySideAndRestartOnTheirPorts) {
    Gateway& direct = Start({"answer"});
    Gateway& proxy = Start({"command 10999"});
    EXPECT_NE(direct.port(), proxy.port());
    Client held(direct.port());
    ASSERT_TRUE(held.WaitConnected());
    // The client's connect can complete before the gateway has accepted it. Stopping earlier could
    // leave no log entry to check below.
    ASSERT_TRUE(Client::Pump([&] { return direct.log().size() == 1; }));

    const std::uint16_t port = direct.port();
    direct.Stop();
    EXPECT_FALSE(direct.running());
    ASSERT_TRUE(held.WaitEnded());  // stopping closed it at once
    EXPECT_EQ(direct.log()[0].closedBy, "stop");
    {
        Client refused(port);
        // The refused connect arrives as an error, which sets ended; connected staying false shows
        // that the port was closed.
        ASSERT_TRUE(refused.WaitEnded());
        EXPECT_FALSE(refused.connected);
    }
    direct.Start();
    // The restart must take the same port again, so that clients which know the old one can come
    // back.
    EXPECT_EQ(direct.port(), port);
    // The second gateway was never stopped, so its answer under 10999 shows that stopping and
    // restarting the first left it alone.
    for (Gateway* gateway : {&direct, &proxy}) {
        Client client(gateway->port());
        client.Send(VersionRequest(1, "0"));
        ASSERT_TRUE(client.WaitPackets(1));
        EXPECT_EQ(client.packets[0]->cmd(), gateway == &direct ? 10801 : 10999);
    }
}

TEST(GatewayModeText, ParsesEveryModeAndRefusesTheRest) {
    // Hex digits are accepted in lower case here, and in upper case below; the next line shows
    // that spaces around the text are ignored.
    EXPECT_EQ(GatewayMode::Parse("raw 0a ff 10").bytes, (Bytes{0x0A, 0xFF, 0x10}));
    EXPECT_EQ(GatewayMode::Parse(" repeat 3 ").number, 3u);
    // These are written just as Text() prints them, so parsing and printing must give back the
    // same string.
    for (const char* text : {"answer", "silent", "close", "raw 0A FF", "dribble", "compressed",
                             "command 10999", "repeat 2"}) {
        EXPECT_EQ(GatewayMode::Parse(text).Text(), text);
    }
    // Covers the edges of each form: half a byte of hex, a missing number, 65536 as one more than
    // a 16-bit command can hold, repeat counts of 0 and 1001, trailing words and a negative
    // number.
    for (const char* text : {"", "shout", "raw 0", "raw zz", "command", "command 65536", "repeat 0",
                             "repeat 1001", "answer now", "command -1"}) {
        EXPECT_THROW(GatewayMode::Parse(text), std::invalid_argument) << text;
    }
}

}  // namespace
