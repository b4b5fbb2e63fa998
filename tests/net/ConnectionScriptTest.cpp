// A script's connection against peers on 127.0.0.1: a frame built with the packet writer goes
// to an echo peer and comes back as a packet, heard by a script listener on the main thread;
// the events a script hears inside its own calls; the script-visible state of a connection.
#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/net/Connection.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"
#include "platform/lua/LuaStack.h"
#include "platform/net/NameResolver.h"
#include "platform/net/testing/LoopbackTcpServer.h"
#include "platform/net/testing/PollUntil.h"
#include "tests/net/NetScriptFixture.h"

namespace net_test {
namespace {

using engine::Dispatcher;
using engine::testing::LoopbackTcpServer;
using engine::testing::PollUntil;

std::thread::id g_mainThread;

// onMainThread(): whether the script runs on the thread that runs the test (the main thread).
int OnMainThread(lua_State* L) {
    lua_pushboolean(L, std::this_thread::get_id() == g_mainThread);
    return 1;
}

class ConnectionScriptTest : public NetScriptFixture {
protected:
    void SetUp() override {
        NetScriptFixture::SetUp();
        g_mainThread = std::this_thread::get_id();
        lua_register(L(), "onMainThread", &OnMainThread);
        silence_ = std::make_unique<SilentLog>();
    }
    void TearDown() override {
        // The scripts' connections go before the state: nothing pending may hold a listener.
        std::weak_ptr<Connection> weak;
        lua_getglobal(L(), "conn");
        weak = engine::LuaStack<std::shared_ptr<Connection>>::To(L(), -1);
        lua_pop(L(), 1);
        Do("if conn then conn:Dispose() end conn = nil collectgarbage()");
        EXPECT_TRUE(PollUntil([&] { return weak.expired(); }, [] { Dispatcher::RunPending(); }));
        silence_.reset();
        NetScriptFixture::TearDown();
    }

    // Runs the dispatcher, as the frame loop does, until the script expression is true.
    bool PumpUntil(const std::string& expression) {
        return PollUntil([&] { return Run("return " + expression).text == "true"; },
                         [] { Dispatcher::RunPending(); });
    }

    // The protocol's completions log warnings; the tests look at events, not at the log.
    struct SilentLog {
        SilentLog() {
            engine::Log::SetWriter([](engine::LogType, std::string_view) {});
        }
        ~SilentLog() { engine::Log::SetWriter({}); }
    };
    std::unique_ptr<SilentLog> silence_;
};

// Records what the four events of `conn` report, and whether every listener ran on the main
// thread.
constexpr const char* kListen = R"lua(
events, packets, offMain = {}, {}, false
local function note(text)
    if not onMainThread() then offMain = true end
    events[#events + 1] = text
end
conn.onConnected:AddListener(function() note("connected") end)
conn.onDisconnected:AddListener(function(localEnd) note("disconnected:" .. tostring(localEnd)) end)
conn.onError:AddListener(function(code) note("error:" .. code:ToInt()) end)
conn.onData:AddListener(function(packet)
    note("data:" .. packet.cmd)
    packets[#packets + 1] = packet
end)
)lua";

TEST_F(ConnectionScriptTest, WriterFrameComesBackFromAnEchoPeerAsAPacketOnTheMainThread) {
    LoopbackTcpServer server(LoopbackTcpServer::Mode::Echo);
    std::string text(4000, 'q');
    uLongf size = compressBound(static_cast<uLong>(text.size()));
    std::vector<Bytef> packed(size);
    ASSERT_EQ(compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(text.data()),
                        static_cast<uLong>(text.size()), 6),
              Z_OK);
    SetGlobalBytes("text", text);
    SetGlobalBytes("zpayload",
                   std::string_view(reinterpret_cast<const char*>(packed.data()), size));

    Do("conn = Connection.New('game.test', " + std::to_string(server.port()) + ")");
    Do(kListen);
    Do("conn:Connect()");
    ASSERT_TRUE(PumpUntil("events[1] == 'connected'"));
    Do(R"lua(
        local function frame(cmd, idx, flag, payload)
            local s = PackStream.New(#payload + 7)
            s:WriteUint16(#payload + 5)
            s:WriteUint8(flag)
            s:WriteUint16(cmd)
            s:WriteUint16(idx)
            s:WriteBuffer(payload)
            return s:ToArray()
        end
        conn:Send(frame(10800, 3, 0, "\8\63\18\1\48"))
        conn:Send(frame(10801, 4, 1, zpayload))
    )lua");
    ASSERT_TRUE(PumpUntil("#packets == 2"));

    EXPECT_EQ(Run("return table.concat(events, ' ')").text, "connected data:10800 data:10801");
    EXPECT_EQ(Run("return offMain").text, "false");
    EXPECT_EQ(Run("local p = packets[1] return p.idx .. ',' .. tostring(p.isVaild) .. ',' .. "
                  "tostring(p.isCompressed) .. ',' .. hex(p:getLuaByteBuffer())")
                  .text,
              "3,true,false,08 3F 12 01 30");
    EXPECT_EQ(Run("local p = packets[2] return p.idx .. ',' .. tostring(p.isCompressed) .. ',' .. "
                  "tostring(p:getLuaStringBuffer() == text)")
                  .text,
              "4,true,true");
    EXPECT_EQ(Run("return tostring(conn.isConnected)").text, "true");
}

TEST_F(ConnectionScriptTest, EventsOfTheScriptsOwnCallsAreHeardAtOnce) {
    LoopbackTcpServer server;
    Do("conn = Connection.New('game.test', " + std::to_string(server.port()) + ")");
    Do(kListen);
    // Before connecting: 10057 inside Send; the frame stays queued and leaves after connecting.
    Do("conn:Send('\\0\\6\\0\\0\\1\\0\\0\\65') sent = table.concat(events, ' ')");
    EXPECT_EQ(Run("return sent").text, "error:10057");
    Do("conn:Connect()");
    ASSERT_TRUE(PumpUntil("events[2] == 'connected'"));
    Do("conn:Send('\\0\\6\\0\\0\\2\\0\\0\\66')");
    ASSERT_TRUE(server.WaitForBytes(16));
    EXPECT_EQ(server.received(),
              (std::vector<std::uint8_t>{0, 6, 0, 0, 1, 0, 0, 65, 0, 6, 0, 0, 2, 0, 0, 66}));

    // Dispose: onDisconnected(true) inside the call, then the connection is gone for scripts.
    Do("conn:Dispose() disposed = table.concat(events, ' ')");
    EXPECT_EQ(Run("return disposed").text, "error:10057 connected disconnected:true");
    EXPECT_EQ(Run("conn:Send('x')").text, "Socket not found");
    EXPECT_EQ(Run("conn:Connect()").text, "Socket not found");
    EXPECT_EQ(Run("return tostring(conn.isConnected)").text, "false");
}

TEST_F(ConnectionScriptTest, UnresolvableHostHasNoAddressAndConnectRaises11001) {
    engine::NameResolver::SetResolver([](std::string_view) {
        return engine::ResolveResult::Failure("Name or service not known");
    });
    Do("conn = Connection.New('nowhere.test', 80)");
    EXPECT_EQ(Run("return conn.hostIP").text, "nil");
    Do(kListen);
    Do("conn:Connect() connected = table.concat(events, ' ')");
    EXPECT_EQ(Run("return connected").text, "error:11001");
}

TEST_F(ConnectionScriptTest, ScriptsSetTheAddressPortAndEvents) {
    LoopbackTcpServer server;
    Do("conn = Connection.New('game.test', 1)");
    EXPECT_EQ(Run("return conn.port .. ',' .. tostring(conn.hostIP ~= nil)").text, "1,true");
    // Another connection's address and a port set by the script are the ones connected to (a
    // peer listens on 127.0.0.1 only).
    engine::NameResolver::SetResolver([](std::string_view) {
        engine::ResolveResult result;
        result.addresses.push_back(*engine::IpAddress::Parse("127.0.0.2"));
        return result;
    });
    Do("local other = Connection.New('elsewhere.test', 1) other.hostIP = conn.hostIP "
       "conn:Dispose() conn = other conn.port = " +
       std::to_string(server.port()));
    // A replaced event is the one the connection raises; a wrong event class is refused.
    Do("conn.onConnected = Connection.ConnectEvent.New() "
       "conn.onConnected:AddListener(function() heard = true end)");
    EXPECT_EQ(Run("conn.onData = Connection.ErrorEvent.New()").text,
              "test:1: bad argument #3 to '__newindex' (Connection.PacketEvent expected, got "
              "Connection.ErrorEvent)");
    Do("conn:Connect()");
    ASSERT_TRUE(PumpUntil("heard == true"));
    EXPECT_TRUE(server.WaitForConnections(1));
    EXPECT_EQ(Run("conn.isConnected = false").text, "isConnected is read-only");
}

}  // namespace
}  // namespace net_test
