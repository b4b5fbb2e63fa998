// One version query against one gateway address: a Connection, the version request cs_10800
// framed with the packet writer, the first frame that comes back decoded as sc_10801, and the
// reply's version entries sorted by kind. The version check makes one object per attempt,
// watches `fetching` and `fetched` once per frame and disposes it when the attempt times out.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/net/Connection.h"
#include "host/net/p10.pb.h"
#include "platform/net/SocketError.h"

// A socket error raised while a connection starts. The host's own connection reports socket
// errors as codes through onError; a connection made by VersionConn::connectionFactory may raise
// this instead.
struct SocketException : std::runtime_error {
    explicit SocketException(int errorCode);
    int ErrorCode;
};

// Listeners and ownership. The connection's listeners are this object's methods; Dispose
// removes them, so a frame or error posted before it reaches nobody. Dispose also drops `conn`
// while the connection may be inside its own call (the 11001 that Connect raises on the calling
// thread, a listener of a posted event): Fetch and each listener keep the connection alive for
// their own length. The destructor disposes the connection.
class VersionConn {
public:
    // Makes the connection of a query; the host's Connection unless replaced (tests).
    using ConnectionFactory =
        std::function<std::shared_ptr<Connection>(const std::string& host, int port)>;
    static ConnectionFactory& connectionFactory();

    // Logs "version host: " host ":" port through the script runtime's logger.
    VersionConn(std::string host, int port, int state, std::string channelId);
    ~VersionConn();
    VersionConn(const VersionConn&) = delete;
    VersionConn& operator=(const VersionConn&) = delete;

    // Starts the query. Never raises: a failure to start leaves its reason in State and a warning.
    void Fetch();
    // Disposes and drops the connection and clears `fetching`; `fetched` and `sc` stay.
    void Dispose();
    // Sends the version request on the connection.
    void Send();
    void OnConnected();
    void onError(engine::SocketError code);
    void OnData(std::shared_ptr<Packet> packet);

    // The "$" entries, whole, in reply order.
    std::vector<std::string> GetVersionList() const;
    // The text after "l-" of each "l-" entry, in reply order.
    std::vector<std::string> GetLuaHashes() const;
    // The first "dTag-" entry has "1" right after the tag.
    bool CheckUseBackgroundDownload() const;

    bool fetching = false;
    bool fetched = false;
    std::optional<p10::sc_10801> sc;
    std::string host;
    int32_t port = 0;
    int32_t state = 0;  // the gateway state sent in the request
    std::string channelId;
    std::shared_ptr<Connection> conn;
    std::string State;  // progress text

private:
    // The reply's entries, or none (logging that nothing was fetched).
    const google::protobuf::RepeatedPtrField<std::string>* Entries() const;
};
