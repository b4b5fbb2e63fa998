// The connection against peers on 127.0.0.1, with names resolved by an injected resolver: which
// events are raised at once and which come through the main-thread dispatcher, send queuing
// and order, address choice, disposal, and frames received as packets.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "host/net/Connection.h"
#include "host/net/ProtocolTexts.h"
#include "host/net/ReceiveBacklog.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Errors.h"
#include "platform/core/Log.h"
#include "platform/net/NameResolver.h"
#include "platform/net/testing/LoopbackSocket.h"
#include "platform/net/testing/LoopbackTcpServer.h"
#include "platform/net/testing/PollUntil.h"
#include "tests/netproto/FrameBytes.h"

namespace {

using engine::Dispatcher;
using engine::testing::LoopbackTcpServer;
using netproto_test::Bytes;
using netproto_test::Frame;
using netproto_test::Join;
// Also the poll timeout of HeldReaderPeer, so a peer that never hears anything fails its test
// instead of hanging it.
constexpr auto kLimit = std::chrono::seconds(10);

// Copies the bytes, so the test keeps its own to compare with what the peer received.
std::shared_ptr<Bytes> Shared(const Bytes& bytes) {
    return std::make_shared<Bytes>(bytes);
}

using engine::testing::PollUntil;

// Runs the dispatcher, as the frame loop does, until `done`.
bool PumpUntil(const std::function<bool()>& done) {
    // The dispatcher runs on the calling thread, so posted listeners are heard on the test's
    // thread between two checks of `done`.
    return PollUntil(done, [] { Dispatcher::RunPending(); });
}

// A peer that accepts one connection and reads only when asked, so that a large send stays in
// flight for as long as the test wants.
class HeldReaderPeer {
public:
    HeldReaderPeer() {
        const auto listener = engine::testing::ListenOnLoopback("HeldReaderPeer", 1);
        listen_ = listener.fd;
        port_ = listener.port;
    }
    // peer_ stays -1 until a connection was accepted, while the listening socket is closed in
    // either case.
    ~HeldReaderPeer() {
        if (peer_ >= 0)
            ::close(peer_);
        ::close(listen_);
    }
    std::uint16_t port() const { return port_; }

    // Returns false when nobody connects within the limit or accept fails.
    bool Accept() {
        if (!Ready(listen_))
            return false;
        peer_ = ::accept(listen_, nullptr, nullptr);
        return peer_ >= 0;
    }
    // Reads until `count` bytes arrived (bounded per read).
    Bytes Read(std::size_t count) {
        // The result can be longer than `count`, as the last block is appended whole. It is
        // shorter when the peer ends, a read fails or nothing arrives within the limit, so callers
        // check the size.
        Bytes bytes;
        std::vector<std::uint8_t> block(1 << 16);
        while (bytes.size() < count && Ready(peer_)) {
            const ssize_t n = ::recv(peer_, block.data(), block.size(), 0);
            if (n <= 0)
                break;
            bytes.insert(bytes.end(), block.begin(), block.begin() + n);
        }
        return bytes;
    }

private:
    static bool Ready(int fd) {
        pollfd entry{fd, POLLIN, 0};
        // The limit becomes 10000 milliseconds here. A timeout gives 0 and a failure -1, and both
        // count as not ready.
        return ::poll(&entry, 1, static_cast<int>(kLimit / std::chrono::milliseconds(1))) == 1;
    }
    int listen_ = -1;
    int peer_ = -1;
    std::uint16_t port_ = 0;
};

// What the four events reported, and whether any listener ran off the main thread.
struct Recorder {
    // Has no lock: it relies on the listeners running on the thread that reads it, which offMain
    // checks.
    std::vector<std::string> events;
    // Keeps the packets alive after their callback, so that a test can look into them later.
    std::vector<std::shared_ptr<Packet>> packets;
    // Taken at construction, so a Recorder has to be created on the test's main thread.
    std::thread::id main = std::this_thread::get_id();
    bool offMain = false;

    void Note(std::string event) {
        // Once set, the flag stays set, so one call on a wrong thread is enough to fail the test.
        offMain |= std::this_thread::get_id() != main;
        events.push_back(std::move(event));
    }
    bool Saw(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    // The listeners capture this recorder by pointer, so it must live for as long as the
    // connection can raise events.
    void Attach(Connection& connection) {
        connection.onConnected()->AddListener(
            ConnectListener::FromFunctor([this] { Note("connected"); }, this));
        connection.onDisconnected()->AddListener(DisconnectListener::FromFunctor(
            [this](bool local) { Note(local ? "disconnected:true" : "disconnected:false"); },
            this));
        connection.onData()->AddListener(PacketListener::FromFunctor(
            [this](std::shared_ptr<Packet> packet) {
                // Reads the command before the next line moves the packet away.
                Note("data:" + std::to_string(packet->cmd()));
                packets.push_back(std::move(packet));
            },
            this));
        connection.onError()->AddListener(SocketErrorListener::FromFunctor(
            [this](engine::SocketError code) {
                Note("error:" + std::to_string(engine::ToCode(code)));
            },
            this));
    }
};

// Captures the engine log's lines (from any thread) while alive.
struct LogCapture {
    // Lines can come from the I/O thread while the test searches them.
    std::mutex mutex;
    std::vector<std::pair<engine::LogType, std::string>> lines;
    LogCapture() {
        engine::Log::SetWriter([this](engine::LogType type, std::string_view line) {
            std::lock_guard lock(mutex);
            lines.emplace_back(type, line);
        });
    }
    // The writer is process-wide and points at this object; left installed, it would write into a
    // destroyed one.
    ~LogCapture() { engine::Log::SetWriter({}); }
    bool Has(engine::LogType type, const std::string& text) {
        std::lock_guard lock(mutex);
        for (const auto& [lineType, line] : lines) {
            // Looks for a part of the line, so a test need not know what the log puts around its
            // text.
            if (lineType == type && line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
};

class ConnectionTest : public ::testing::Test {
protected:
    // Dispatcher and resolver are shared by the whole process, so each test starts with an empty
    // queue and a known address.
    void SetUp() override {
        engine::Log::SetMainThread(std::this_thread::get_id());
        Dispatcher::Clear();
        ResolveTo({"127.0.0.1"});
    }
    void TearDown() override {
        engine::NameResolver::SetResolver({});
        // Actions still queued could refer to objects of the finished test, so they are dropped
        // and not run.
        Dispatcher::Clear();
    }

    // Later connections get these addresses for whatever name they ask. Each text must parse,
    // since the result is dereferenced unchecked; an empty list gives a result with no addresses.
    static void ResolveTo(std::vector<std::string> texts) {
        engine::NameResolver::SetResolver([texts](std::string_view) {
            engine::ResolveResult result;
            for (const auto& text : texts) {
                result.addresses.push_back(*engine::IpAddress::Parse(text));
            }
            return result;
        });
    }

    // The address is resolved during construction, so ResolveTo has to be called before Make to
    // have an effect. The shared pointer is required too: Connect throws on a connection without a
    // shared owner.
    static std::shared_ptr<Connection> Make(std::uint16_t port) {
        return std::make_shared<Connection>("game.test", port);
    }

    // Connects and runs the dispatcher until onConnected has been heard.
    static void ConnectAndWait(Connection& connection, const Recorder& recorder) {
        connection.Connect();
        ASSERT_TRUE(PumpUntil([&] { return recorder.Saw("connected"); }));
        EXPECT_TRUE(connection.isConnected());
    }

    // Drops the last owner and waits until no pending operation holds the connection either
    // (running the dispatcher, to which the completions post their release).
    static bool Release(std::shared_ptr<Connection>& connection) {
        // The weak pointer watches the connection without owning it. The caller's own pointer is
        // emptied by reference, so it must not be used afterwards.
        std::weak_ptr<Connection> weak = connection;
        connection.reset();
        return PumpUntil([&] { return weak.expired(); });
    }

    // As a member of the fixture it is built before SetUp and destroyed after TearDown, so it also
    // captures what those two log.
    LogCapture log_;
};

TEST_F(ConnectionTest, SendBeforeConnectingRaisesAtOnceAndTheFrameLeavesWithTheNext) {
    LoopbackTcpServer server;
    auto connection = Make(server.port());
    Recorder recorder;
    recorder.Attach(*connection);

    const Bytes first = Frame(1, 1, 0, {0x11}), second = Frame(2, 2, 0, {0x22, 0x22});
    // The send is refused with an event, yet the frame is kept: the server must later receive it
    // in front of the second one.
    connection->Send(Shared(first));
    // Raised inside Send, on this thread, before the dispatcher ran.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"error:10057"});
    EXPECT_TRUE(log_.Has(engine::LogType::Warning, "Socket is not connected."));

    ConnectAndWait(*connection, recorder);
    connection->Send(Shared(second));
    ASSERT_TRUE(server.WaitForBytes(first.size() + second.size()));
    EXPECT_EQ(server.received(), Join({first, second}));
    EXPECT_FALSE(recorder.offMain);
    connection->Dispose();
}

TEST_F(ConnectionTest, SendsQueuedDuringASendLeaveTogetherInOrder) {
    HeldReaderPeer peer;
    auto connection = Make(peer.port());
    Recorder recorder;
    recorder.Attach(*connection);
    connection->Connect();
    // The system completes the loopback connection in the listen queue, so accepting on this
    // thread works before the dispatcher has run.
    ASSERT_TRUE(peer.Accept());
    ASSERT_TRUE(PumpUntil([&] { return recorder.Saw("connected"); }));

    // Far more than the socket buffers take while the peer does not read: stays in flight.
    Bytes big;
    // A payload of 65530 plus the 5 bytes that the smallest frame length covers makes 65535, the
    // most a two-byte length can hold. The 512 frames come to about 33.5 million bytes.
    for (int i = 0; i < 512; ++i) {
        const Bytes frame = Frame(3, static_cast<std::uint16_t>(i), 0, Bytes(65530, 0x33));
        big.insert(big.end(), frame.begin(), frame.end());
    }
    const Bytes a = Frame(4, 0, 0, {0x44}), b = Frame(5, 0, 0, {0x55});
    connection->Send(Shared(big));
    connection->Send(Shared(a));
    connection->Send(Shared(b));
    const Bytes expected = Join({big, a, b});
    // The first read happens only now, after all three sends were handed over; until then the
    // peer's side fills up and holds the first send back.
    const Bytes received = peer.Read(expected.size());
    ASSERT_EQ(received.size(), expected.size());
    // Compared as one bool, so that a mismatch does not print both buffers of some 33 MB.
    EXPECT_TRUE(received == expected);
    Dispatcher::RunPending();
    EXPECT_FALSE(recorder.Saw("error:10057"));
    connection->Dispose();
}

// One way for the peer to end the connection: `reset` picks an abortive end over an orderly one,
// and `event` is what the recorder must hear. The name becomes part of the test's name, so it may
// hold only letters, digits and underscores.
struct PeerEnd {
    std::string name;
    bool reset;
    std::string event;
};

class ConnectionPeerEnds : public ConnectionTest, public ::testing::WithParamInterface<PeerEnd> {};

TEST_P(ConnectionPeerEnds, ArriveThroughTheDispatcher) {
    LoopbackTcpServer server;
    auto connection = Make(server.port());
    Recorder recorder;
    recorder.Attach(*connection);
    ConnectAndWait(*connection, recorder);
    ASSERT_TRUE(server.WaitForConnections(1));
    GetParam().reset ? server.ResetConnections() : server.CloseConnections();
    // Posted by the I/O thread; heard only when the main thread runs the dispatcher.
    ASSERT_TRUE(PollUntil([] { return Dispatcher::PendingCount() > 0; }));
    EXPECT_FALSE(recorder.Saw(GetParam().event));
    Dispatcher::RunPending();
    // Compares the whole list, so a reset that also raised a disconnect, or a close reported
    // twice, would fail.
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"connected", GetParam().event}));
    EXPECT_FALSE(recorder.offMain);
    // Receiving stopped: no operation holds the connection any more.
    EXPECT_TRUE(Release(connection));
}

INSTANTIATE_TEST_SUITE_P(Ends, ConnectionPeerEnds,
                         ::testing::Values(PeerEnd{"Close", false, "disconnected:false"},
                                           PeerEnd{"Reset", true, "error:10054"}),
                         [](const auto& info) { return info.param.name; });

// Here the event carries true for a local end, in contrast to the false heard when the peer
// closes, and it comes from inside Dispose without the dispatcher.
TEST_F(ConnectionTest, DisposeRaisesDisconnectedAtOnceThenSocketNotFound) {
    LoopbackTcpServer server;
    auto connection = Make(server.port());
    Recorder recorder;
    recorder.Attach(*connection);
    ConnectAndWait(*connection, recorder);

    connection->Dispose();
    EXPECT_EQ(recorder.events.back(), "disconnected:true");
    EXPECT_TRUE(connection->onConnected()->empty());
    EXPECT_TRUE(connection->onDisconnected()->empty());
    EXPECT_TRUE(connection->onData()->empty());
    EXPECT_TRUE(connection->onError()->empty());
    EXPECT_FALSE(connection->isConnected());
    for (const auto& use :
         std::vector<std::function<void()>>{[&] { connection->Send(Shared(Frame(1, 1, 0, {}))); },
                                            [&] { connection->Connect(); }}) {
        // Caught by hand because the message is checked as well as the type. An exception of
        // another type leaves the test and fails it.
        try {
            use();
            FAIL() << "a disposed connection was used";
        } catch (const engine::NullReferenceError& error) {
            EXPECT_EQ(std::string(error.what()), "Socket not found");
        }
    }
    connection->Dispose();  // again: nothing left to disconnect
    // Still "connected" and "disconnected:true" alone; neither the refused calls nor the second
    // Dispose added an event.
    EXPECT_EQ(recorder.events.size(), 2u);

    // The receive cancelled by the close completes, releases the connection and posts nothing.
    ASSERT_TRUE(Release(connection));
    EXPECT_EQ(Dispatcher::PendingCount(), 0u);
}

TEST_F(ConnectionTest, UnresolvableHostIsLoggedAndRaises11001InsideConnect) {
    engine::NameResolver::SetResolver([](std::string_view) {
        return engine::ResolveResult::Failure("Name or service not known");
    });
    auto connection = Make(80);
    // Logged by the constructor, since Connect has not been called yet. The missing address is
    // kept as an empty optional, and the event waits until Connect, when listeners can be
    // attached.
    EXPECT_TRUE(log_.Has(engine::LogType::Error, "Name or service not known"));
    EXPECT_FALSE(connection->hostIP().has_value());
    Recorder recorder;
    recorder.Attach(*connection);
    connection->Connect();
    // The dispatcher has not run, so the event was raised on this thread inside Connect.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"error:11001"});

    // A resolver that finds nothing is a failed resolution too.
    ResolveTo({});
    auto nothing = Make(80);
    Recorder other;
    other.Attach(*nothing);
    nothing->Connect();
    EXPECT_EQ(other.events, std::vector<std::string>{"error:11001"});
}

// `chosen` is compared with the text form of the address, and `outcome` is the one event that
// connecting to it must give.
struct AddressCase {
    std::string name;
    std::vector<std::string> addresses;
    std::string chosen;
    std::string outcome;  // the event after Connect
};

class ConnectionAddresses : public ConnectionTest,
                            public ::testing::WithParamInterface<AddressCase> {};

TEST_P(ConnectionAddresses, TakeTheFirstIpv4ElseTheLastWithAnIpv6Socket) {
    LoopbackTcpServer server;  // IPv4 loopback only
    ResolveTo(GetParam().addresses);
    auto connection = Make(server.port());
    ASSERT_TRUE(connection->hostIP().has_value());
    EXPECT_EQ(connection->hostIP()->ToString(), GetParam().chosen);
    Recorder recorder;
    recorder.Attach(*connection);
    connection->Connect();
    // Waits for whichever event comes first, as a failing case never reports "connected".
    ASSERT_TRUE(PumpUntil([&] { return !recorder.events.empty(); }));
    EXPECT_EQ(recorder.events, std::vector<std::string>{GetParam().outcome});
    connection->Dispose();
}

// In the first case the list holds an IPv6 address before and a second IPv4 address after the
// chosen one, so both halves of "first IPv4" are tested. In the last, ::1 is chosen and refused
// with 10061, because the server listens on IPv4 only; the earlier address that would have worked
// is not tried.
INSTANTIATE_TEST_SUITE_P(
    Choice, ConnectionAddresses,
    ::testing::Values(
        AddressCase{"FirstIpv4", {"::1", "127.0.0.1", "127.0.0.2"}, "127.0.0.1", "connected"},
        // An IPv6 socket reaches the IPv4 peer through the mapped address.
        AddressCase{"LastOfIpv6Only", {"::1", "::ffff:127.0.0.1"}, "::ffff:127.0.0.1", "connected"},
        AddressCase{"LastEvenWhenAnEarlierOneWouldWork",
                    {"::ffff:127.0.0.1", "::1"},
                    "::1",
                    "error:10061"}),
    [](const auto& info) { return info.param.name; });

TEST_F(ConnectionTest, AfterAFailedConnectConnectDoesNothing) {
    // Nothing listens on this port, so the connect is refused.
    auto connection = Make(engine::testing::ClosedLoopbackPort());
    Recorder recorder;
    recorder.Attach(*connection);
    connection->Connect();
    ASSERT_TRUE(PumpUntil([&] { return !recorder.events.empty(); }));
    EXPECT_EQ(recorder.events, std::vector<std::string>{"error:10061"});
    EXPECT_TRUE(log_.Has(engine::LogType::Warning, " OnConnect error: ConnectionRefused"));

    connection->Connect();
    // Had it started a connect, that operation would hold the connection until it posted.
    ASSERT_TRUE(Release(connection));
    Dispatcher::RunPending();
    // The list still holds the one error of the first attempt, so the second Connect raised
    // nothing, neither at once nor through the dispatcher.
    EXPECT_EQ(recorder.events, std::vector<std::string>{"error:10061"});
}

// compressBound gives the largest size the packed data can take. compress2 then overwrites `size`
// with the real one, and the resize cuts off the unused tail.
Bytes Compress(const Bytes& plain) {
    uLongf size = compressBound(static_cast<uLong>(plain.size()));
    Bytes packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size()), 6),
              Z_OK);
    packed.resize(size);
    return packed;
}

TEST_F(ConnectionTest, EchoedFramesArriveAsPacketsOnTheMainThreadInOrder) {
    LoopbackTcpServer server(LoopbackTcpServer::Mode::Echo);
    auto connection = Make(server.port());
    Recorder recorder;
    recorder.Attach(*connection);
    ConnectAndWait(*connection, recorder);

    const Bytes text(3000, 'z');
    // Four shapes in one buffer: a small payload, a compressed one marked by the 2, an empty one
    // and one of 2000 bytes. The echo may return them in pieces of any size, so the receiving side
    // has to find the frame borders itself.
    const Bytes frames = Join({Frame(10801, 7, 0, {0x08, 0x3F}), Frame(10802, 8, 2, Compress(text)),
                               Frame(10803, 9, 0, {}), Frame(10804, 10, 0, Bytes(2000, 0x01))});
    connection->Send(Shared(frames));
    ASSERT_TRUE(PumpUntil([&] { return recorder.packets.size() == 4; }));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"connected", "data:10801", "data:10802",
                                                         "data:10803", "data:10804"}));
    EXPECT_FALSE(recorder.offMain);
    EXPECT_EQ(recorder.packets[0]->idx(), 7);
    EXPECT_EQ(*recorder.packets[0]->data(), (Bytes{0x08, 0x3F}));
    EXPECT_TRUE(recorder.packets[1]->isCompressed());
    // The buffer for scripts holds the 3000 unpacked bytes, although the frame carried the
    // compressed ones.
    EXPECT_EQ(recorder.packets[1]->getLuaStringBuffer().bytes, text);
    EXPECT_TRUE(recorder.packets[2]->data()->empty());
    EXPECT_EQ(recorder.packets[3]->data()->size(), 2000u);
    connection->Dispose();
}

TEST_F(ConnectionTest, ShortFrameLengthGivesTheFramesBeforeItThenAReset) {
    LoopbackTcpServer server;
    auto connection = Make(server.port());
    Recorder recorder;
    recorder.Attach(*connection);
    ConnectAndWait(*connection, recorder);
    ASSERT_TRUE(server.WaitForConnections(1));
    // The second item is seven bytes long and its first two, 0x00 0x04, are read as the length 4,
    // one below the minimum. The good frame in front of it must still be delivered.
    ASSERT_TRUE(server.Send(Join({Frame(1, 0, 0, {0x01}), Bytes{0x00, 0x04, 0, 0, 2, 0, 0}})));
    ASSERT_TRUE(PumpUntil([&] { return recorder.Saw("error:10054"); }));
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"connected", "data:1", "error:10054"}));
    EXPECT_TRUE(log_.Has(engine::LogType::Warning, "frame length below 5: 4"));
    // Receiving stopped: no operation holds the connection any more.
    EXPECT_TRUE(Release(connection));
}

// Held by a listener: notes the thread that lets go of the listener.
struct ReleaseProbe {
    // Points to a slot owned by the test, which has to outlive the listener that holds the probe.
    std::atomic<std::thread::id>* releasedOn;
    ~ReleaseProbe() { releasedOn->store(std::this_thread::get_id()); }
};

// Connect, send, drop without Dispose: the pending receive holds the connection; when the peer
// closes, that completion (on the I/O thread) lets go of the last owner. The connection, its
// events and their listeners must still go on the main thread.
TEST_F(ConnectionTest, ADroppedConnectionLetsGoOfItsListenersOnTheMainThread) {
    LoopbackTcpServer server(LoopbackTcpServer::Mode::Echo);
    auto connection = Make(server.port());
    Recorder recorder;
    recorder.Attach(*connection);
    // The slots start with the id that belongs to no thread, so a listener that was never released
    // fails the comparison at the end.
    std::array<std::atomic<std::thread::id>, 4> releasedOn{};
    // Copies of a listener share one probe, so the thread is noted once, when the last copy goes.
    const auto probe = [&](int i) { return std::make_shared<ReleaseProbe>(&releasedOn[i]); };
    connection->onConnected()->AddListener(
        ConnectListener::FromFunctor([p = probe(0)] {}, &releasedOn[0]));
    connection->onDisconnected()->AddListener(
        DisconnectListener::FromFunctor([p = probe(1)](bool) {}, &releasedOn[1]));
    connection->onData()->AddListener(
        PacketListener::FromFunctor([p = probe(2)](std::shared_ptr<Packet>) {}, &releasedOn[2]));
    connection->onError()->AddListener(
        SocketErrorListener::FromFunctor([p = probe(3)](engine::SocketError) {}, &releasedOn[3]));
    ConnectAndWait(*connection, recorder);
    connection->Send(Shared(Frame(10800, 1, 0, {0x01, 0x02})));
    // The echoed packet shows that the connection is up and receiving before its owner lets go.
    ASSERT_TRUE(PumpUntil([&] { return recorder.packets.size() == 1; }));

    std::weak_ptr<Connection> weak = connection;
    connection.reset();
    EXPECT_FALSE(weak.expired());  // the pending receive holds it
    server.CloseConnections();
    // The dispatcher has to run for this to succeed, since the final release is handed over to the
    // main thread.
    ASSERT_TRUE(PumpUntil([&] { return weak.expired(); }));
    for (const auto& thread : releasedOn) {
        EXPECT_EQ(thread.load(), std::this_thread::get_id());
    }
    EXPECT_TRUE(recorder.Saw("disconnected:false"));
}

// A peer that writes small frames far faster than the frames of the game run them: the frames
// waiting for the main thread stay within the setting, every frame arrives once and in order,
// and every frame of the loop ends after its budget.
TEST_F(ConnectionTest, AFloodingPeerIsHeldBackWithoutLosingOrReorderingFrames) {
    constexpr std::size_t kMaxWaiting = 200;
    constexpr std::size_t kBudget = 4;
    constexpr int kFlood = 60000;
    // Both settings are static. A destructor puts them back even when an assertion returns from
    // the test early, so later tests see the defaults.
    struct RestoreSettings {
        ~RestoreSettings() {
            ReceiveBacklog::SetLimits({});
            Dispatcher::SetFrameBudget(Dispatcher::kDefaultFrameBudget);
        }
    } restore;
    // Lowers only the packet bound and keeps the default for bytes, so the packet count is what
    // holds the peer back.
    ReceiveBacklog::SetLimits({kMaxWaiting, ReceiveBacklog::Limits{}.bytes});
    Dispatcher::SetFrameBudget(kBudget);

    LoopbackTcpServer server;
    auto connection = Make(server.port());
    Recorder recorder;
    recorder.Attach(*connection);
    ConnectAndWait(*connection, recorder);
    ASSERT_TRUE(server.WaitForConnections(1));

    // This counter and the ones below need no lock: the listener and the polling step both run on
    // this thread.
    int next = 0;
    bool inOrder = true;
    std::size_t mostWaiting = 0;
    std::size_t thisFrame = 0;
    std::size_t mostInAFrame = 0;
    // Without this the recorder would keep 60000 packets and note an event for each.
    connection->onData()->RemoveAllListeners();
    connection->onData()->AddListener(PacketListener::FromFunctor(
        [&](std::shared_ptr<Packet> packet) {
            // The index is 16 bits wide and 60000 stays below 65536, so no index repeats; a lost,
            // doubled or swapped frame shows up as a mismatch.
            inOrder &= packet->idx() == static_cast<std::uint16_t>(next) && packet->cmd() == 7;
            ++next;
            ++thisFrame;
            mostWaiting = std::max(mostWaiting, connection->waitingPackets());
        },
        &next));
    Bytes flood;
    // A frame is 7 bytes without payload and 8 with one byte, so 8 per frame is enough to avoid
    // growing the buffer.
    flood.reserve(static_cast<std::size_t>(kFlood) * 8);
    for (int i = 0; i < kFlood; ++i) {
        const Bytes frame = Frame(7, static_cast<std::uint16_t>(i), 0, Bytes(i % 2, 0x55));
        flood.insert(flood.end(), frame.begin(), frame.end());
    }
    // Sends from its own thread, because the send can block once the connection stops reading, and
    // this thread has to keep running the dispatcher to free room.
    std::thread peer([&] { server.Send(flood); });
    std::size_t frames = 0;
    const bool all = PollUntil([&] { return next == kFlood; },
                               [&] {
                                   // Each step stands for one frame of the game loop: count from
                                   // zero, run one budget of actions, then keep the largest counts
                                   // seen.
                                   thisFrame = 0;
                                   Dispatcher::RunPending();
                                   ++frames;
                                   mostInAFrame = std::max(mostInAFrame, thisFrame);
                                   mostWaiting =
                                       std::max(mostWaiting, connection->waitingPackets());
                               },
                               std::chrono::seconds(60));
    // Joined before the assertion below, since returning with a joinable thread would end the
    // process.
    peer.join();
    ASSERT_TRUE(all) << next << " of " << kFlood << " frames arrived";
    EXPECT_TRUE(inOrder);
    EXPECT_LE(mostWaiting, kMaxWaiting);
    // One posted action carries at most one receive's frames.
    EXPECT_LE(mostInAFrame, kBudget * ReceiveBacklog::kFramesPerReceive);
    // Follows from the bound above: if one run delivers at most that many packets, 60000 of them
    // need at least this many runs.
    EXPECT_GE(frames, kFlood / (kBudget * ReceiveBacklog::kFramesPerReceive));
    EXPECT_FALSE(recorder.offMain);
    connection->Dispose();
    EXPECT_TRUE(Release(connection));
}

TEST(ReceiveBacklogSetting, BoundsBelowOneReceiveAndOneWholeFrameAreRaisedToThem) {
    ReceiveBacklog::SetLimits({1, 1});
    EXPECT_EQ(ReceiveBacklog::limits().packets, ReceiveBacklog::kMinPackets);
    EXPECT_EQ(ReceiveBacklog::limits().bytes, ReceiveBacklog::kMinBytes);
    // Puts the defaults back for the tests that follow, and shows that the default packet bound is
    // 1024.
    ReceiveBacklog::SetLimits({});
    EXPECT_EQ(ReceiveBacklog::limits().packets, 1024u);
}

TEST_F(ConnectionTest, ConnectAndSendNeedASharedOwnerAndAPortInRange) {
    // Lives on the stack, so no shared pointer can be taken from it to keep it alive during a
    // pending connect.
    Connection unowned("game.test", 80);
    EXPECT_THROW(unowned.Connect(), engine::InvalidOperationError);
    auto connection = Make(0);
    // The setter accepts a value above 65535; the range is checked by Connect, which throws
    // instead of raising an event.
    connection->set_port(70000);
    EXPECT_THROW(connection->Connect(), engine::ArgumentError);
    // A null buffer is an argument error even on an unconnected connection, where a real frame
    // would raise error 10057.
    EXPECT_THROW(connection->Send(nullptr), engine::ArgumentError);
}

}  // namespace
