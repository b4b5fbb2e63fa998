// Socket error codes in the Windows-Sockets numbering that the host's protocol code expects, and
// the mapping of the OS's own codes onto it.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The engine's socket error enumeration (values and names as the scripts see them). Only the
// codes of the mapping table in SocketError.cpp are produced from OS errors; any other OS code
// is passed on as the OS reports it, so a code need not be one of these values.
enum class SocketError : int {
    Success = 0,
    OperationAborted = 995,
    IOPending = 997,
    Interrupted = 10004,
    AccessDenied = 10013,
    Fault = 10014,
    InvalidArgument = 10022,
    TooManyOpenSockets = 10024,
    WouldBlock = 10035,
    InProgress = 10036,
    AlreadyInProgress = 10037,
    NotSocket = 10038,
    DestinationAddressRequired = 10039,
    MessageSize = 10040,
    ProtocolType = 10041,
    ProtocolOption = 10042,
    ProtocolNotSupported = 10043,
    SocketNotSupported = 10044,
    OperationNotSupported = 10045,
    ProtocolFamilyNotSupported = 10046,
    AddressFamilyNotSupported = 10047,
    AddressAlreadyInUse = 10048,
    AddressNotAvailable = 10049,
    NetworkDown = 10050,
    NetworkUnreachable = 10051,
    NetworkReset = 10052,
    ConnectionAborted = 10053,
    ConnectionReset = 10054,
    NoBufferSpaceAvailable = 10055,
    IsConnected = 10056,
    NotConnected = 10057,
    Shutdown = 10058,
    TimedOut = 10060,
    ConnectionRefused = 10061,
    HostDown = 10064,
    HostUnreachable = 10065,
    ProcessLimit = 10067,
    SystemNotReady = 10091,
    VersionNotSupported = 10092,
    NotInitialized = 10093,
    Disconnecting = 10101,
    TypeNotFound = 10109,
    HostNotFound = 11001,
    TryAgain = 11002,
    NoRecovery = 11003,
    NoData = 11004,
};

// Socket error codes travel as plain ints (a code outside the enumeration is legal).
constexpr int ToCode(SocketError error) {
    return static_cast<int>(error);
}

// The code for an OS errno value: the table's code, or `osError` itself when it has no entry.
int SocketErrorFromErrno(int osError);

// The enumeration name of `code` ("ConnectionRefused"), or empty when it has none.
std::string_view SocketErrorName(int code);

// The name for log lines: the enumeration name, or the number as text.
std::string SocketErrorText(int code);

}  // namespace engine
