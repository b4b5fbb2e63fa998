/*
 * Gives each test a fresh script state on top of process-wide services. SetUp readies those
 * services first (the log's main thread, an emptied dispatcher, the resolver, the callback
 * factory), then opens the state and registers the bindings; TearDown lets go in an order that
 * keeps the state alive until nothing refers to it. Run is the one place that loads and calls a
 * chunk, and Do only asserts on its outcome. The chunks of one test share the state, so a global
 * set by one is seen by the next.
 */
#include "tests/net/NetScriptFixture.h"

#include <thread>

#include "host/callbacks/DelegateFactory.h"
#include "host/bindings/net/NetWraps.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"
#include "platform/net/NameResolver.h"
#include "tests/net/ScriptEventTables.h"

namespace net_test {

namespace {

// Strings are indexed from 1 and array objects from 0, hence the two loops. capacity uses the
// writer up by writing zeros until a write fails; it stops after 9001 writes, so 9001 means no
// limit was met.
constexpr const char* kHelpers = R"lua(
function hex(bytes)
    local out = {}
    if type(bytes) == "string" then
        for i = 1, #bytes do out[#out + 1] = string.format("%02X", bytes:byte(i)) end
    else
        for i = 0, bytes.Length - 1 do out[#out + 1] = string.format("%02X", bytes[i]) end
    end
    return table.concat(out, " ")
end
function capacity(writer)
    local n = 0
    while n <= 9000 and pcall(writer.WriteUint8, writer, 0) do n = n + 1 end
    return n
end
)lua";

}  // namespace

void NetScriptFixture::SetUp() {
    engine::Log::SetMainThread(std::this_thread::get_id());
    engine::Dispatcher::Clear();
    engine::NameResolver::SetResolver([](std::string_view) {
        engine::ResolveResult result;
        result.addresses.push_back(*engine::IpAddress::Parse("127.0.0.1"));
        return result;
    });
    DelegateFactory::Init();
    state_ = std::make_unique<engine::LuaState>();
    engine::LuaState& state = *state_;
    state.BeginModule(nullptr);
    RegisterEngineEvents(state);
    ConnectionWrap::Register(state);
    PacketWrap::Register(state);
    PackStreamWrap::Register(state);
    state.BeginModule("Connection");
    Connection_ConnectEventWrap::Register(state);
    Connection_DisconnectEventWrap::Register(state);
    Connection_ErrorEventWrap::Register(state);
    Connection_PacketEventWrap::Register(state);
    state.EndModule();
    state.EndModule();
    state.DoString(kHelpers, "=helpers");
}

void NetScriptFixture::TearDown() {
    // Posted events hold listeners, which hold script functions of this state.
    engine::Dispatcher::Clear();
    // Takes the state's pointer, so it has to come before the reset.
    DelegateFactoryBase::ClearAdapterCache(state_.get());
    state_.reset();
    engine::NameResolver::SetResolver({});
}

Outcome NetScriptFixture::Run(std::string_view chunk) {
    const int top = lua_gettop(L());
    Outcome outcome;
    if (luaL_loadbuffer(L(), chunk.data(), chunk.size(), "=test") == 0) {
        // Asks for exactly one result, so a chunk that returns nothing yields nil and the text
        // "nil".
        outcome.ok = lua_pcall(L(), 0, 1, 0) == 0;
        if (outcome.ok) {
            lua_getglobal(L(), "tostring");
            // Moves tostring below the value, the order lua_call expects.
            lua_insert(L(), -2);
            lua_call(L(), 1, 1);
        }
    }
    size_t size = 0;
    const char* text = lua_tolstring(L(), -1, &size);
    outcome.text = text ? std::string(text, size) : std::string("(no text)");
    if (!outcome.ok) {
        outcome.text = outcome.text.substr(0, outcome.text.find('\n'));
    }
    lua_settop(L(), top);
    return outcome;
}

void NetScriptFixture::Do(std::string_view chunk) {
    const Outcome outcome = Run(chunk);
    // The assertion returns from Do alone; the calling test carries on after a failure.
    ASSERT_TRUE(outcome.ok) << outcome.text;
}

void NetScriptFixture::SetGlobalBytes(const char* name, std::string_view bytes) {
    lua_pushlstring(L(), bytes.data(), bytes.size());
    lua_setglobal(L(), name);
}

}  // namespace net_test
