// An asynchronous TCP stream socket of a chosen address family. Completions run on the network
// I/O thread, or inline on the calling thread when the operation completes at once; error codes
// are the socket error codes of SocketError.h (0 success).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/net/IpAddress.h"

namespace engine {

class TcpSocket {
public:
    using ConnectHandler = std::function<void(int error)>;
    // `bytes`: bytes moved. A receive that completes with error 0 and 0 bytes means the peer
    // closed its side of the stream.
    using TransferHandler = std::function<void(int error, std::size_t bytes)>;

    // Opens a socket of `family` (InterNetwork or InterNetworkV6); throws ArgumentError for
    // any other family and IoError when the OS refuses a socket.
    explicit TcpSocket(AddressFamily family);
    // Closes the socket: pending operations complete with OperationAborted.
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    AddressFamily family() const;
    // True after a successful connect, until Shutdown, Close or a failed operation.
    bool connected() const;
    bool isOpen() const;

    // Starts connecting; always completes on the I/O thread. An address of the other family
    // completes with AddressFamilyNotSupported.
    void ConnectAsync(const IpAddress& address, std::uint16_t port, ConnectHandler handler);

    // Receives at most `count` bytes into buffer[offset, offset + count); throws ArgumentError
    // when that range lies outside `buffer`. The buffer must stay valid until completion.
    void ReceiveAsync(std::span<std::uint8_t> buffer, std::size_t offset, std::size_t count,
                      TransferHandler handler);

    // Sends every byte of every buffer, in order, as one gather-send; completes when all were
    // written or on the first error. The buffers must stay valid until completion.
    void SendAsync(std::vector<std::span<const std::uint8_t>> buffers, TransferHandler handler);

    // Both directions; errors (such as not connected) are ignored.
    void Shutdown();
    // Pending operations complete with OperationAborted; later ones too. Idempotent.
    void Close();

    struct Impl;

private:
    std::shared_ptr<Impl> impl_;
};

}  // namespace engine
