/*
 * Runs a version query from connect to decoded reply and then answers questions about the reply's
 * entries. Fetch creates the connection, hooks up the listeners and connects; OnConnected sends
 * the request, and OnData decodes the frame into sc and sets fetched. A failed Send, onError and
 * OnData end in Dispose, which clears fetching, so a caller waits for fetching to drop and then
 * looks at fetched. State holds the text of the latest step or failure. The getters read sc
 * through Entries and give an empty list or false until a reply has been decoded.
 */
#include "host/patch/version/VersionConn.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <span>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "host/net/P10Codec.h"
#include "host/net/PackStream.h"
#include "host/patch/version/TextFormat.h"
#include "host/patch/version/VersionConnTexts.h"
#include "platform/core/Errors.h"
#include "platform/lua/LuaLog.h"

namespace texts = version_conn_texts;

namespace {

constexpr std::uint32_t kVersionRequestCommand = 10800;
constexpr int kFrameHeaderSize = 7;

// The failure's full text: its type and its message.
std::string FullText(const std::exception& error) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, so the pointer must release it with std::free,
    // not delete. On failure it returns null and the raw type name is used below.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(typeid(error).name(), nullptr, nullptr, &status), std::free);
    const std::string type = (status == 0 && name) ? name.get() : typeid(error).name();
    return type + ": " + error.what();
}

// Rejects a negative state because the cast would wrap it: -1 would go out as 4294967295. The
// exception is caught in Send, which ends the query as a failed send.
std::uint32_t RequestState(int32_t state) {
    if (state < 0) {
        throw engine::ArgumentError("the gateway state " + std::to_string(state) +
                                    " does not fit the request's unsigned field");
    }
    return static_cast<std::uint32_t>(state);
}

}  // namespace

SocketException::SocketException(int errorCode)
    : std::runtime_error("socket error " + std::to_string(errorCode) + " (" +
                         engine::SocketErrorText(errorCode) + ")"),
      ErrorCode(errorCode) {}

VersionConn::ConnectionFactory& VersionConn::connectionFactory() {
    // One factory is shared by the whole process and handed out by reference, so assigning to the
    // result changes the connection made by each later Fetch.
    static ConnectionFactory factory = [](const std::string& host, int port) {
        return std::make_shared<Connection>(host, port);
    };
    return factory;
}

VersionConn::VersionConn(std::string host, int port, int state, std::string channelId)
    : host(std::move(host)),
      port(port),
      state(state),
      channelId(std::move(channelId)),
      State(texts::kWaitConnect) {
    // The parameter host has been moved from by now and hides the member, so the text must be read
    // through this->host.
    engine::LuaLog::Info(texts::kVersionHost + this->host + ":" + std::to_string(this->port));
}

// An exception leaving a destructor would end the process, so a failing Dispose is only logged.
VersionConn::~VersionConn() {
    try {
        Dispose();
    } catch (const std::exception& error) {
        engine::LuaLog::Warning(FullText(error));
    }
}

void VersionConn::Fetch() {
    // Set before Connect, since an error raised inside Connect runs onError and Dispose, which
    // clear the flag; setting it afterwards would mark a finished query as running.
    fetching = true;
    try {
        // Held for the length of Connect: an error raised inside it disposes `conn`.
        std::shared_ptr<Connection> connection = connectionFactory()(host, port);
        if (!connection) {
            throw engine::NullReferenceError("the version query was given no connection");
        }
        conn = connection;
        // The listeners are in place before Connect is called, so an event raised during that call
        // already reaches this object.
        const auto connected = ConnectListener::Bind(this, &VersionConn::OnConnected);
        const auto failed = SocketErrorListener::Bind(this, &VersionConn::onError);
        const auto received = PacketListener::Bind(this, &VersionConn::OnData);
        connection->onConnected()->RemoveListener(connected);
        connection->onConnected()->AddListener(connected);
        connection->onError()->RemoveListener(failed);
        connection->onError()->AddListener(failed);
        connection->onData()->RemoveListener(received);
        connection->onData()->AddListener(received);
        connection->Connect();
    } catch (const SocketException& error) {
        State = texts::kNetworkError;
        engine::LuaLog::Warning(FormatText(texts::kSocketErrorWarning, error.ErrorCode));
        fetching = false;
    } catch (const std::exception& error) {
        State = texts::kConnectFailed;
        engine::LuaLog::Warning(FormatText(texts::kConnectFailedWarning, FullText(error),
                                           std::string_view(error.what())));
        fetching = false;
    }
}

// May be called repeatedly: the connection is moved out of conn before its own Dispose runs, so a
// nested or second call finds conn empty and does nothing more.
void VersionConn::Dispose() {
    fetching = false;
    if (conn) {
        const std::shared_ptr<Connection> connection = std::move(conn);
        conn.reset();
        connection->Dispose();
    }
}

// Builds the whole frame before touching the connection. Any exception on the way, from a negative
// state to a missing connection, is logged, sets the failed-send text and disposes, so nothing is
// raised to the caller.
void VersionConn::Send() {
    try {
        p10::cs_10800 request;
        request.set_state(RequestState(state));
        request.set_platform(channelId);
        auto payload = std::make_shared<PackStream::Bytes>(p10::Encode(request));
        const int n = static_cast<int>(payload->size());
        PackStream stream(n + kFrameHeaderSize);
        // The length field counts what follows it: 1 byte, two 2-byte fields and the payload,
        // hence n + 5, while the buffer also holds the field's own 2 bytes, hence n + 7. A 10-byte
        // payload gives a 17-byte frame with 15 in this field.
        stream.WriteUint16(static_cast<std::uint32_t>(n + 5));
        stream.WriteUint8(0);
        stream.WriteUint16(kVersionRequestCommand);
        stream.WriteUint16(0);
        stream.WriteBuffer(payload);
        if (!conn) {
            throw engine::NullReferenceError("the version query has no connection");
        }
        conn->Send(stream.ToArray());
        State = texts::kWaitReply;
    } catch (const std::exception& error) {
        engine::LuaLog::Warning(FullText(error));
        State = texts::kSendFailed;
        Dispose();
    }
}

void VersionConn::OnConnected() {
    const std::shared_ptr<Connection> keep = conn;
    Send();
}

// Only the text and the log tell this outcome apart from others: fetched is left as it was and
// Dispose ends the wait.
void VersionConn::onError(engine::SocketError code) {
    const std::shared_ptr<Connection> keep = conn;
    State = texts::kConnectionError;
    engine::LuaLog::Warning(engine::SocketErrorText(engine::ToCode(code)));
    Dispose();
}

// Ends the query whether or not the frame decodes, because Dispose runs on both paths; a bad frame
// is not followed by a wait for another one.
void VersionConn::OnData(std::shared_ptr<Packet> packet) {
    const std::shared_ptr<Connection> keep = conn;
    State = texts::kDataReceived;
    // The payload as it arrived, whatever the frame's command and compression flag.
    std::span<const std::uint8_t> payload;
    if (packet && packet->data()) {
        payload = std::span<const std::uint8_t>(*packet->data());
    }
    p10::sc_10801 reply;
    std::string error;
    if (p10::Decode(payload, reply, &error)) {
        // Decoding goes into a local first, so a failed decode leaves sc and fetched untouched.
        sc = std::move(reply);
        fetched = true;
    } else {
        State = texts::kDataError;
        engine::LuaLog::Warning(error.empty() ? "sc_10801: the frame is no version reply" : error);
    }
    Dispose();
}

// The pointer refers into sc and is good only while sc keeps its value. Null means no reply yet,
// unlike a pointer to an empty list; the getters turn both into the same result.
const google::protobuf::RepeatedPtrField<std::string>* VersionConn::Entries() const {
    if (!fetched || !sc) {
        engine::LuaLog::Warning(texts::kNotFetched);
        return nullptr;
    }
    return &sc->version();
}

std::vector<std::string> VersionConn::GetVersionList() const {
    std::vector<std::string> list;
    if (const auto* entries = Entries()) {
        for (const std::string& entry : *entries) {
            if (entry.starts_with(texts::kGroupEntry)) {
                list.push_back(entry);
            }
        }
    }
    return list;
}

std::vector<std::string> VersionConn::GetLuaHashes() const {
    std::vector<std::string> hashes;
    if (const auto* entries = Entries()) {
        const std::string_view prefix = texts::kLuaHashEntry;
        for (const std::string& entry : *entries) {
            if (entry.starts_with(prefix)) {
                // Drops the two prefix characters: "l-abc" gives "abc", and a bare "l-" gives an
                // empty string that stays in the list.
                hashes.push_back(entry.substr(prefix.size()));
            }
        }
    }
    return hashes;
}

bool VersionConn::CheckUseBackgroundDownload() const {
    if (const auto* entries = Entries()) {
        const std::string_view tag = texts::kBackgroundTag;
        for (const std::string& entry : *entries) {
            if (entry.starts_with(tag)) {
                // The first tagged entry decides and later ones are not looked at. "dTag-1" and
                // "dTag-10" give true, "dTag-0" false; the size test keeps a bare "dTag-" from
                // being indexed past its last character.
                return entry.size() > tag.size() && entry[tag.size()] == '1';
            }
        }
    }
    return false;
}
