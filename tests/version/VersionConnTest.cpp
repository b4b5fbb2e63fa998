// The version query against the loopback gateway that each test starts on 127.0.0.1: the request
// frame, the progress texts, the reply's entries, every gateway mode and connection fault, and
// the entries of replies decoded without a network.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/net/P10Codec.h"
#include "host/net/Packet.h"
#include "host/patch/version/TextFormat.h"
#include "host/patch/version/VersionConn.h"
#include "host/patch/version/VersionConnTexts.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"
#include "platform/lua/LuaLog.h"
#include "platform/net/NameResolver.h"
#include "platform/net/SocketError.h"
#include "platform/net/testing/PollUntil.h"
#include "tools/loopback/Gateway.h"

namespace {

namespace texts = version_conn_texts;
using Bytes = std::vector<std::uint8_t>;
using engine::Dispatcher;
using loopback::Gateway;
using loopback::GatewayMode;
using loopback::GatewayOptions;

// Checks how a version query ends for each kind of answer or fault, mostly over a real socket to a
// gateway started in the same process. StartGateway sets up the server and Query the client; Fetch
// then begins the exchange, and Pump runs the dispatcher on the test's thread until the query is
// done, noting the State texts it passes. Warnings filters what the log writer caught. Other tests
// swap the resolver or the connection factory to force failures, or hand a packet straight to
// OnData; those hooks are process-wide, and the fixture puts them back.
constexpr auto kSilentBound = std::chrono::milliseconds(300);

// Fills the reply with fixed values around the given entries, which keep their order; the order
// matters to the lists that the tests expect.
p10::sc_10801 Reply(const std::vector<std::string>& entries) {
    p10::sc_10801 reply;
    reply.set_gateway_ip("127.0.0.1");
    reply.set_gateway_port(7100);
    reply.set_url("");
    for (const auto& entry : entries) {
        reply.add_version(entry);
    }
    reply.set_is_ts(0);
    reply.set_timestamp(1700000000);
    reply.set_monday_0oclock_timestamp(1699833600);
    reply.add_cdn_list("http://127.0.0.1:8000/");
    return reply;
}

// One entry for each way of sorting: a version, a Lua hash, the background download tag, and "zz",
// which belongs to no list.
const std::vector<std::string> kEntries = {"$DEFAULT_RES$1$0$5", "l-x", "dTag-1", "zz"};

struct Line {
    engine::LuaLogLevel level;
    std::string text;
};

class VersionConnTest : public ::testing::Test {
protected:
    // Work left in the dispatcher by an earlier test is dropped before this one starts. The writer
    // copies the text, since a string_view need not outlive the call.
    VersionConnTest() {
        engine::Log::SetMainThread(std::this_thread::get_id());
        Dispatcher::Clear();
        engine::LuaLog::SetWriter([this](engine::LuaLogLevel level, std::string_view text) {
            lines.push_back({level, std::string(text)});
        });
    }
    // The query goes first, while the dispatcher and the log writer are still in place, and work
    // it left queued is dropped after it. The writer captures this fixture and a test may have
    // replaced the factory, so both are set back for the next test.
    ~VersionConnTest() override {
        query.reset();
        Dispatcher::Clear();
        engine::LuaLog::SetWriter({});
        engine::NameResolver::SetResolver({});
        VersionConn::connectionFactory() = [](const std::string& host, int port) {
            return std::make_shared<Connection>(host, port);
        };
    }

    Gateway& StartGateway(const std::string& mode) {
        GatewayOptions options;
        options.modes = {GatewayMode::Parse(mode)};
        options.reply = Reply(kEntries);
        // Limits how long the silent gateway keeps a connection open, so the test that waits for
        // it to close takes about 300 ms.
        options.bound = kSilentBound;
        // A gateway from an earlier call is destroyed here, so a reference returned for it must
        // not be used any more.
        gateway = std::make_unique<Gateway>(std::move(options));
        gateway->Start();
        return *gateway;
    }

    // Replaces the query held so far, which ends the life of any reference to it. `states` starts
    // with the state of the new query, so Pump has something to compare with and adds changes
    // alone.
    VersionConn& Query(const std::string& host, int port, int state = 63) {
        query = std::make_unique<VersionConn>(host, port, state, "0");
        states = {query->State};
        return *query;
    }

    // Runs the dispatcher until `done`, noting each new State; false after 10 s.
    bool Pump(const std::function<bool()>& done) {
        // The State is compared once per dispatcher run. Two changes within one run would leave
        // just the later one in `states`.
        return engine::testing::PollUntil(done, [this] {
            Dispatcher::RunPending();
            if (query && query->State != states.back()) {
                states.push_back(query->State);
            }
        });
    }

    std::vector<std::string> Warnings() const {
        std::vector<std::string> found;
        for (const auto& line : lines) {
            if (line.level == engine::LuaLogLevel::Warning) {
                found.push_back(line.text);
            }
        }
        return found;
    }

    std::unique_ptr<Gateway> gateway;
    std::unique_ptr<VersionConn> query;
    std::vector<std::string> states;
    std::vector<Line> lines;
};

TEST_F(VersionConnTest, TheAnsweredQueryTakesTheReplyAndItsEntries) {
    Gateway& server = StartGateway("answer");
    VersionConn& conn = Query("127.0.0.1", server.port());
    // The constructor already logs the host line, before Fetch opens anything.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].text, "version host: 127.0.0.1:" + std::to_string(server.port()));
    EXPECT_EQ(lines[0].level, engine::LuaLogLevel::Info);
    EXPECT_FALSE(conn.fetching);

    conn.Fetch();
    // Set inside Fetch, before the dispatcher has run at all.
    EXPECT_TRUE(conn.fetching);
    ASSERT_TRUE(Pump([&] { return !conn.fetching; }));
    // The first text is the one Query noted before Fetch; the other two are the changes seen by
    // Pump.
    EXPECT_EQ(states, (std::vector<std::string>{texts::kWaitConnect, texts::kWaitReply,
                                                texts::kDataReceived}));
    EXPECT_TRUE(conn.fetched);
    // The query lets go of its connection once it has the reply; the reply itself stays in `sc`.
    EXPECT_EQ(conn.conn, nullptr);
    ASSERT_TRUE(conn.sc.has_value());
    EXPECT_EQ(conn.sc->gateway_port(), 7100u);

    // Waiting for the close makes the gateway's record of the connection complete before it is
    // read.
    ASSERT_TRUE(server.WaitForClosed(1));
    const auto log = server.log();
    ASSERT_EQ(log.size(), 1u);
    ASSERT_EQ(log[0].frames.size(), 1u);
    EXPECT_EQ(log[0].frames[0].bytes,
              (Bytes{0x00, 0x0A, 0x00, 0x2A, 0x30, 0x00, 0x00, 0x08, 0x3F, 0x12, 0x01, 0x30}));
    // The query hangs up by itself after the reply; it does not wait for the gateway to do so.
    EXPECT_EQ(log[0].closedBy, "client");

    // A version entry is kept whole, while a hash loses its "l-" prefix: "l-x" gives "x".
    EXPECT_EQ(conn.GetVersionList(), std::vector<std::string>{"$DEFAULT_RES$1$0$5"});
    EXPECT_EQ(conn.GetLuaHashes(), std::vector<std::string>{"x"});
    EXPECT_TRUE(conn.CheckUseBackgroundDownload());
    // Disposing of a finished query must not take back its result.
    conn.Dispose();
    EXPECT_TRUE(conn.fetched);
    EXPECT_TRUE(conn.sc.has_value());
    EXPECT_FALSE(conn.fetching);
    EXPECT_TRUE(Warnings().empty());
}

// A gateway mode and what the query must come to. `warns` stands for exactly one warning, its
// absence for none.
struct ModeCase {
    const char* mode;
    const char* state;
    bool fetched;
    bool warns;
};

TEST_F(VersionConnTest, EveryGatewayModeEndsTheQuery) {
    // An sc_10801 by hand without its required gateway_ip (field 1): fields 2, 3, 7, 8 and 9.
    const std::string noGatewayIp = "raw 10 01 1A 00 38 00 40 00 48 00";
    // The first three rows send something that cannot be read as a reply, and the query ends with
    // a data error. The other three must still succeed, the one with another command number
    // included. `noGatewayIp` is declared outside the loop because its row keeps a bare pointer
    // into it.
    for (const ModeCase& row : {
             ModeCase{"raw", texts::kDataError, false, true},
             ModeCase{noGatewayIp.c_str(), texts::kDataError, false, true},
             ModeCase{"compressed", texts::kDataError, false, true},
             ModeCase{"dribble", texts::kDataReceived, true, false},
             ModeCase{"command 10999", texts::kDataReceived, true, false},
             ModeCase{"repeat 2", texts::kDataReceived, true, false},
         }) {
        SCOPED_TRACE(row.mode);
        // Each row counts its own warnings, so those of the row before have to go.
        lines.clear();
        Gateway& server = StartGateway(row.mode);
        VersionConn& conn = Query("127.0.0.1", server.port());
        conn.Fetch();
        // A listener of our own after the query's: it hears what the query's listener hears.
        int heard = 0;
        // Added right after Fetch and before the first Pump: the connection exists by then, and it
        // is gone from the query once the query has ended.
        conn.conn->onData()->AddListener(
            PacketListener::FromFunctor([&heard](std::shared_ptr<Packet>) { ++heard; }, &heard));
        ASSERT_TRUE(Pump([&] { return !conn.fetching; }));
        ASSERT_TRUE(server.WaitForClosed(1));
        // The query is done, but a further frame, as in "repeat 2", could still be queued. These
        // runs give it the chance to arrive, so that `heard` staying at 1 means something.
        for (int run = 0; run < 5; ++run) {
            Dispatcher::RunPending();
        }
        EXPECT_EQ(conn.State, row.state);
        EXPECT_EQ(conn.fetched, row.fetched);
        EXPECT_EQ(conn.sc.has_value(), row.fetched);
        EXPECT_FALSE(conn.fetching);
        EXPECT_EQ(heard, 1);  // the frames after the first reach no listener
        EXPECT_EQ(Warnings().size(), row.warns ? 1u : 0u);
        if (row.fetched) {
            EXPECT_EQ(conn.GetLuaHashes(), std::vector<std::string>{"x"});
        }
    }
}

TEST_F(VersionConnTest, ASilentGatewayLeavesTheQueryWaitingUntilItIsDisposed) {
    Gateway& server = StartGateway("silent");
    VersionConn& conn = Query("127.0.0.1", server.port());
    conn.Fetch();
    bool closed = false;
    // The query's own state does not change when the gateway hangs up, so the test needs a
    // listener to learn of it.
    conn.conn->onDisconnected()->AddListener(
        DisconnectListener::FromFunctor([&closed](bool) { closed = true; }, &closed));
    ASSERT_TRUE(Pump([&] { return closed; }));  // the gateway closed at its bound
    ASSERT_TRUE(server.WaitForClosed(1));
    EXPECT_EQ(server.log()[0].closedBy, "bound");
    EXPECT_EQ(server.log()[0].frames.size(), 1u);
    // The request went out and the connection is closed, yet the query still counts as waiting.
    // Whoever owns it has to end it with Dispose.
    EXPECT_EQ(conn.State, texts::kWaitReply);
    EXPECT_TRUE(conn.fetching);
    EXPECT_FALSE(conn.fetched);
    // Ends the wait without claiming a result: `fetching` is cleared and `fetched` stays false.
    conn.Dispose();
    EXPECT_FALSE(conn.fetching);
    EXPECT_FALSE(conn.fetched);
    EXPECT_EQ(conn.conn, nullptr);
}

TEST_F(VersionConnTest, NobodyListeningIsAConnectionError) {
    std::uint16_t port = 0;
    {
        // Starting and stopping a gateway yields a port that was free a moment ago, so the
        // connection is refused there.
        Gateway& closedServer = StartGateway("answer");
        port = closedServer.port();
        closedServer.Stop();
    }
    VersionConn& conn = Query("127.0.0.1", port);
    conn.Fetch();
    ASSERT_TRUE(Pump([&] { return !conn.fetching; }));
    EXPECT_EQ(conn.State, texts::kConnectionError);
    EXPECT_FALSE(conn.fetched);
    // 10061 is the Winsock number for a refused connection.
    EXPECT_EQ(Warnings(), std::vector<std::string>{engine::SocketErrorText(10061)});
}

// No Pump is needed here: the lookup fails within Fetch, which has already set the final state
// when it returns.
TEST_F(VersionConnTest, AHostWithoutAddressEndsTheQueryInsideFetch) {
    engine::NameResolver::SetResolver(
        [](std::string_view) { return engine::ResolveResult::Failure("no such host"); });
    VersionConn& conn = Query("gateway.unresolved.test", 10080);
    conn.Fetch();
    EXPECT_EQ(conn.State, texts::kConnectionError);
    EXPECT_FALSE(conn.fetching);
    EXPECT_FALSE(conn.fetched);
    EXPECT_EQ(conn.conn, nullptr);
    // The resolver's own text is not logged; the warning is the text for 11001, the Winsock number
    // for an unknown host.
    EXPECT_EQ(Warnings(), std::vector<std::string>{engine::SocketErrorText(11001)});
    EXPECT_EQ(lines[0].text, "version host: gateway.unresolved.test:10080");
}

TEST_F(VersionConnTest, StartFailuresAreConnectFailuresOrNetworkErrors) {
    // 70000 lies above 65535, the highest port number, so the start fails with an ArgumentError.
    // An error that is not a SocketException gives the "connect failed" text, and the socket error
    // further down gives "network error".
    VersionConn& wide = Query("127.0.0.1", 70000);
    wide.Fetch();
    EXPECT_EQ(wide.State, texts::kConnectFailed);
    EXPECT_FALSE(wide.fetching);
    ASSERT_EQ(Warnings().size(), 1u);
    const std::string warning = Warnings()[0];
    // rfind with position 0 tries the start of the string alone, so this asks whether the warning
    // begins with the prefix.
    EXPECT_EQ(warning.rfind("连接失败：engine::ArgumentError: ", 0), 0u) << warning;
    const size_t dash = warning.find(" - ");
    ASSERT_NE(dash, std::string::npos) << warning;
    // The full text is the type and the message; the message follows the dash.
    const std::string message = warning.substr(dash + 3);
    EXPECT_FALSE(message.empty());
    // Building the whole text again from the cut-out message proves that the message appears in
    // both places and that the cut was made at the right dash.
    EXPECT_EQ(warning, FormatText(texts::kConnectFailedWarning, "engine::ArgumentError: " + message,
                                  message));

    lines.clear();
    // Throws in place of making a connection, so the query has to cope with never having had one.
    VersionConn::connectionFactory() = [](const std::string&, int) -> std::shared_ptr<Connection> {
        throw SocketException(10050);
    };
    // This call destroys the first query, so `wide` must not be used from here on.
    VersionConn& refused = Query("127.0.0.1", 10080);
    refused.Fetch();
    EXPECT_EQ(refused.State, texts::kNetworkError);
    EXPECT_FALSE(refused.fetching);
    EXPECT_EQ(Warnings(), std::vector<std::string>{"建立连接错误，error code 10050"});
}

// The fault shows when the request is written, after the connection is made, so the query ends as
// a failed send. Wrapped into 32 unsigned bits, -1 would have gone out as 4294967295; instead the
// warning names the value.
TEST_F(VersionConnTest, ANegativeGatewayStateFailsTheRequestInsteadOfWrapping) {
    Gateway& server = StartGateway("answer");
    VersionConn& conn = Query("127.0.0.1", server.port(), -1);
    conn.Fetch();
    ASSERT_TRUE(Pump([&] { return !conn.fetching; }));
    EXPECT_EQ(conn.State, texts::kSendFailed);
    EXPECT_FALSE(conn.fetched);
    EXPECT_EQ(conn.conn, nullptr);
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("-1"), std::string::npos) << Warnings()[0];
}

// The entries of a reply and the three results expected from them.
struct EntryCase {
    std::vector<std::string> entries;
    std::vector<std::string> versions;
    std::vector<std::string> hashes;
    bool background;
};

TEST_F(VersionConnTest, EntriesOfDecodedRepliesAreSortedByKind) {
    // In the first row the later "dTag-1" does not override "dTag-0". A bare "dTag-" counts as
    // off, while "dTag-1x" counts as on, so the rest need not be exactly "1". A bare "l-" still
    // gives a hash, the empty one. Mixed entries keep their order within each list.
    for (const EntryCase& row : {
             EntryCase{{"dTag-0", "dTag-1"}, {}, {}, false},
             EntryCase{{"dTag-"}, {}, {}, false},
             EntryCase{{"dTag-1x"}, {}, {}, true},
             EntryCase{{"$DEFAULT_RES$1$0$5"}, {"$DEFAULT_RES$1$0$5"}, {}, false},
             EntryCase{{"l-"}, {}, {""}, false},
             EntryCase{{"$PAINTING$2", "other", "l-a", "$DEFAULT_RES$1", "l-b"},
                       {"$PAINTING$2", "$DEFAULT_RES$1"},
                       {"a", "b"},
                       false},
         }) {
        VersionConn conn("127.0.0.1", 1, 63, "0");
        auto payload = std::make_shared<Bytes>(p10::Encode(Reply(row.entries)));
        // Hands the encoded reply to the query directly. Fetch is never called, so the host and
        // port are not contacted.
        conn.OnData(Packet::Whole(10801, 0, payload, false));
        EXPECT_EQ(conn.State, texts::kDataReceived);
        ASSERT_TRUE(conn.fetched);
        EXPECT_EQ(conn.GetVersionList(), row.versions);
        EXPECT_EQ(conn.GetLuaHashes(), row.hashes);
        EXPECT_EQ(conn.CheckUseBackgroundDownload(), row.background);
    }
    EXPECT_TRUE(Warnings().empty());

    // Before a reply has come, each getter returns its empty result and logs one warning, which
    // makes three. The count relies on the rows above having logged none.
    VersionConn early("127.0.0.1", 1, 63, "0");
    EXPECT_TRUE(early.GetVersionList().empty());
    EXPECT_TRUE(early.GetLuaHashes().empty());
    EXPECT_FALSE(early.CheckUseBackgroundDownload());
    EXPECT_EQ(Warnings(), std::vector<std::string>(3, texts::kNotFetched));
}

}  // namespace
