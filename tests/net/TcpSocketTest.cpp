// TcpSocket against loopback peers on 127.0.0.1: completions, error codes, inline completions.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/core/Errors.h"
#include "platform/net/SocketError.h"
#include "platform/net/TcpSocket.h"
#include "platform/net/testing/LoopbackSocket.h"
#include "platform/net/testing/LoopbackTcpServer.h"

namespace engine {
namespace {

using testing::LoopbackTcpServer;
constexpr auto kLimit = std::chrono::seconds(10);

const IpAddress kLoopback = *IpAddress::Parse("127.0.0.1");

// One completion's values and the thread it ran on, waited for with a bound.
struct Outcome {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<int> error;
    std::size_t bytes = 0;
    std::thread::id thread;

    void Set(int e, std::size_t n = 0) {
        std::lock_guard lock(mutex);
        error = e;
        bytes = n;
        thread = std::this_thread::get_id();
        done.notify_all();
    }
    bool Wait() {
        std::unique_lock lock(mutex);
        return done.wait_for(lock, kLimit, [&] { return error.has_value(); });
    }
    TcpSocket::TransferHandler Transfer() {
        return [this](int e, std::size_t n) { Set(e, n); };
    }
    TcpSocket::ConnectHandler Connect() {
        return [this](int e) { Set(e); };
    }
};

void ConnectOrFail(TcpSocket& socket, std::uint16_t port) {
    Outcome connected;
    socket.ConnectAsync(kLoopback, port, connected.Connect());
    ASSERT_TRUE(connected.Wait());
    ASSERT_EQ(*connected.error, 0);
}

TEST(TcpSocket, ConnectsOnTheIoThreadAndGatherSendsInOrder) {
    LoopbackTcpServer server(LoopbackTcpServer::Mode::Echo);
    TcpSocket socket(AddressFamily::InterNetwork);
    EXPECT_FALSE(socket.connected());
    Outcome connected;
    socket.ConnectAsync(kLoopback, server.port(), connected.Connect());
    ASSERT_TRUE(connected.Wait());
    EXPECT_EQ(*connected.error, 0);
    EXPECT_NE(connected.thread, std::this_thread::get_id());
    EXPECT_TRUE(socket.connected());

    const std::vector<std::uint8_t> a{0, 10, 0}, b{0x2a, 0x30}, c{0, 0, 8, 0x3f, 0x12, 1, 0x30};
    Outcome sent;
    socket.SendAsync({a, b, {}, c}, sent.Transfer());
    ASSERT_TRUE(sent.Wait());
    EXPECT_EQ(*sent.error, 0);
    EXPECT_EQ(sent.bytes, 12u);
    ASSERT_TRUE(server.WaitForBytes(12));
    std::vector<std::uint8_t> expected = a;
    expected.insert(expected.end(), b.begin(), b.end());
    expected.insert(expected.end(), c.begin(), c.end());
    EXPECT_EQ(server.received(), expected);

    // The echo lands at the offset; the bytes in front of it stay as they were.
    std::vector<std::uint8_t> window(7 + 64, 0xee);
    std::vector<std::uint8_t> echoed;
    while (echoed.size() < expected.size()) {
        Outcome received;
        socket.ReceiveAsync(window, 7, 64, received.Transfer());
        ASSERT_TRUE(received.Wait());
        ASSERT_EQ(*received.error, 0);
        ASSERT_GT(received.bytes, 0u);
        echoed.insert(echoed.end(), window.begin() + 7, window.begin() + 7 + received.bytes);
    }
    EXPECT_EQ(echoed, expected);
    EXPECT_EQ(std::vector<std::uint8_t>(window.begin(), window.begin() + 7),
              std::vector<std::uint8_t>(7, 0xee));
}

TEST(TcpSocket, ReportsRefusedAndNotConnectedInTheSocketNumbering) {
    TcpSocket refused(AddressFamily::InterNetwork);
    Outcome connect;
    refused.ConnectAsync(kLoopback, engine::testing::ClosedLoopbackPort(), connect.Connect());
    ASSERT_TRUE(connect.Wait());
    EXPECT_EQ(*connect.error, ToCode(SocketError::ConnectionRefused));
    EXPECT_FALSE(refused.connected());

    // Known at once, so it completes inline, before SendAsync returns.
    TcpSocket unconnected(AddressFamily::InterNetwork);
    std::vector<std::uint8_t> frame{1, 2, 3};
    Outcome send;
    unconnected.SendAsync({frame}, send.Transfer());
    ASSERT_TRUE(send.error.has_value());
    EXPECT_EQ(*send.error, ToCode(SocketError::NotConnected));
    EXPECT_EQ(send.thread, std::this_thread::get_id());

    TcpSocket v6(AddressFamily::InterNetworkV6);
    EXPECT_EQ(v6.family(), AddressFamily::InterNetworkV6);
    Outcome mismatch;
    v6.ConnectAsync(kLoopback, engine::testing::ClosedLoopbackPort(), mismatch.Connect());
    ASSERT_TRUE(mismatch.Wait());
    EXPECT_EQ(*mismatch.error, ToCode(SocketError::AddressFamilyNotSupported));

    EXPECT_THROW(TcpSocket(AddressFamily::Unspecified), ArgumentError);
    std::vector<std::uint8_t> buffer(8);
    EXPECT_THROW(unconnected.ReceiveAsync(buffer, 4, 5, [](int, std::size_t) {}), ArgumentError);
}

TEST(TcpSocket, APeerThatClosesGivesZeroBytesAndOneThatResetsGivesConnectionReset) {
    LoopbackTcpServer server;
    TcpSocket socket(AddressFamily::InterNetwork);
    ConnectOrFail(socket, server.port());
    ASSERT_TRUE(server.WaitForConnections(1));
    std::vector<std::uint8_t> buffer(16);
    Outcome closed;
    socket.ReceiveAsync(buffer, 0, buffer.size(), closed.Transfer());
    server.CloseConnections();
    ASSERT_TRUE(closed.Wait());
    EXPECT_EQ(*closed.error, 0);
    EXPECT_EQ(closed.bytes, 0u);
    EXPECT_TRUE(socket.connected());  // the stream ended; the socket is still the owner's

    LoopbackTcpServer resetting;
    TcpSocket other(AddressFamily::InterNetwork);
    ConnectOrFail(other, resetting.port());
    ASSERT_TRUE(resetting.WaitForConnections(1));
    Outcome reset;
    other.ReceiveAsync(buffer, 0, buffer.size(), reset.Transfer());
    resetting.ResetConnections();
    ASSERT_TRUE(reset.Wait());
    EXPECT_EQ(*reset.error, ToCode(SocketError::ConnectionReset));
    EXPECT_FALSE(other.connected());
}

TEST(TcpSocket, ClosingCancelsAPendingReceiveAndRefusesLaterOnes) {
    LoopbackTcpServer server;
    TcpSocket socket(AddressFamily::InterNetwork);
    ConnectOrFail(socket, server.port());
    std::vector<std::uint8_t> buffer(16);
    Outcome pending;
    socket.ReceiveAsync(buffer, 0, buffer.size(), pending.Transfer());
    socket.Shutdown();
    socket.Close();
    ASSERT_TRUE(pending.Wait());
    EXPECT_TRUE(*pending.error == ToCode(SocketError::OperationAborted) || *pending.error == 0)
        << *pending.error;
    EXPECT_FALSE(socket.connected());
    EXPECT_FALSE(socket.isOpen());

    Outcome later;
    socket.ReceiveAsync(buffer, 0, buffer.size(), later.Transfer());
    ASSERT_TRUE(later.Wait());
    EXPECT_EQ(*later.error, ToCode(SocketError::OperationAborted));
    socket.Close();  // idempotent
}

// A send far larger than the socket buffers is still being written piece by piece on the I/O
// thread when the owner closes the socket; the close must not run beside those writes (the
// ThreadSanitizer build reports it if it does), and each send ends, whole or with an error. A
// number of rounds, as the close has to land between two of the pieces.
TEST(TcpSocket, ClosingDuringALongSendEndsItWithoutRacingItsWrites) {
    const std::vector<std::uint8_t> bytes(8u << 20, 0x5a);
    for (int round = 0; round < 32; ++round) {
        SCOPED_TRACE(round);
        LoopbackTcpServer server;
        TcpSocket socket(AddressFamily::InterNetwork);
        ConnectOrFail(socket, server.port());
        Outcome sent;
        socket.SendAsync({bytes}, sent.Transfer());
        ASSERT_TRUE(server.WaitForBytes(std::size_t{1} << (14 + round % 8)));
        socket.Close();
        ASSERT_TRUE(sent.Wait());
        // A machine slow enough to let the whole send through before the close still ends it.
        if (*sent.error == 0) {
            EXPECT_EQ(sent.bytes, bytes.size());
        } else {
            EXPECT_LT(sent.bytes, bytes.size());
        }
        EXPECT_FALSE(socket.isOpen());
    }
}

TEST(TcpSocket, DataAlreadyThereCompletesInlineWithABoundedDepth) {
    LoopbackTcpServer server;
    TcpSocket socket(AddressFamily::InterNetwork);
    ConnectOrFail(socket, server.port());
    ASSERT_TRUE(server.WaitForConnections(1));
    std::vector<std::uint8_t> stream(100);
    for (std::size_t i = 0; i < stream.size(); ++i) {
        stream[i] = static_cast<std::uint8_t>(i);
    }
    ASSERT_TRUE(server.Send(stream));

    // The first byte may have to wait; after it the other 99 are in the socket's buffer.
    std::vector<std::uint8_t> buffer(1);
    Outcome first;
    socket.ReceiveAsync(buffer, 0, 1, first.Transfer());
    ASSERT_TRUE(first.Wait());
    ASSERT_EQ(first.bytes, 1u);

    // Each completion starts the next one-byte receive: inline until the depth bound, then on
    // the I/O thread, never unbounded recursion; every byte arrives once, in order.
    std::mutex mutex;
    std::vector<std::uint8_t> got{buffer[0]};
    int depth = 0;
    int deepest = 0;
    Outcome all;
    std::function<void()> next;
    next = [&] {
        socket.ReceiveAsync(buffer, 0, 1, [&](int error, std::size_t bytes) {
            std::unique_lock lock(mutex);
            if (error != 0 || bytes == 0) {
                lock.unlock();
                all.Set(error, got.size());
                return;
            }
            got.push_back(buffer[0]);
            if (got.size() == stream.size()) {
                lock.unlock();
                all.Set(0, got.size());
                return;
            }
            ++depth;
            deepest = std::max(deepest, depth);
            lock.unlock();
            next();
            lock.lock();
            --depth;
        });
    };
    std::thread::id caller = std::this_thread::get_id();
    bool ranInline = false;
    socket.ReceiveAsync(buffer, 0, 1, [&](int error, std::size_t bytes) {
        ranInline = std::this_thread::get_id() == caller;
        std::unique_lock lock(mutex);
        if (error == 0 && bytes == 1) {
            got.push_back(buffer[0]);
        }
        lock.unlock();
        next();
    });
    EXPECT_TRUE(ranInline);
    ASSERT_TRUE(all.Wait());
    EXPECT_EQ(*all.error, 0);
    std::lock_guard lock(mutex);
    EXPECT_EQ(got, stream);
    EXPECT_LE(deepest, 16);
}

}  // namespace
}  // namespace engine
