// The one table from OS errors to socket error codes, and the enumeration's names.
#include "platform/net/SocketError.h"

#include <cerrno>
#include <utility>

namespace engine {
namespace {

// Translates OS errno values into the engine's socket codes and those codes into names, by linear
// scans of two constant tables. A failed connect on Linux shows the path: ECONNREFUSED matches a
// row and becomes 10061, whose name is "ConnectionRefused". Codes stay plain ints throughout, so a
// value found in neither table still travels on and is finally printed as a number.
struct ErrnoRow {
    int osError;
    SocketError code;
};

// Every OS error the socket layer translates; anything else passes through unchanged.
constexpr ErrnoRow kErrnoTable[] = {
    {0, SocketError::Success},
    {ENOTCONN, SocketError::NotConnected},
    {ECONNREFUSED, SocketError::ConnectionRefused},
    {ETIMEDOUT, SocketError::TimedOut},
    {ECONNRESET, SocketError::ConnectionReset},
    {ECONNABORTED, SocketError::ConnectionAborted},
    {ENETUNREACH, SocketError::NetworkUnreachable},
    {EHOSTUNREACH, SocketError::HostUnreachable},
    {ECANCELED, SocketError::OperationAborted},
};

// The name views a string literal, so it stays valid for the whole run and callers may keep it
// without copying.
struct NameRow {
    SocketError code;
    std::string_view name;
};

// Takes the enumerator and its text from one token, so the two cannot differ and a misspelled name
// fails to compile.
#define GAMEHOST_SOCKET_ERROR_NAME(n) \
    { SocketError::n, #n }
// An enumerator added to SocketError needs a row here as well, or SocketErrorText prints only its
// number.
constexpr NameRow kNames[] = {
    GAMEHOST_SOCKET_ERROR_NAME(Success),
    GAMEHOST_SOCKET_ERROR_NAME(OperationAborted),
    GAMEHOST_SOCKET_ERROR_NAME(IOPending),
    GAMEHOST_SOCKET_ERROR_NAME(Interrupted),
    GAMEHOST_SOCKET_ERROR_NAME(AccessDenied),
    GAMEHOST_SOCKET_ERROR_NAME(Fault),
    GAMEHOST_SOCKET_ERROR_NAME(InvalidArgument),
    GAMEHOST_SOCKET_ERROR_NAME(TooManyOpenSockets),
    GAMEHOST_SOCKET_ERROR_NAME(WouldBlock),
    GAMEHOST_SOCKET_ERROR_NAME(InProgress),
    GAMEHOST_SOCKET_ERROR_NAME(AlreadyInProgress),
    GAMEHOST_SOCKET_ERROR_NAME(NotSocket),
    GAMEHOST_SOCKET_ERROR_NAME(DestinationAddressRequired),
    GAMEHOST_SOCKET_ERROR_NAME(MessageSize),
    GAMEHOST_SOCKET_ERROR_NAME(ProtocolType),
    GAMEHOST_SOCKET_ERROR_NAME(ProtocolOption),
    GAMEHOST_SOCKET_ERROR_NAME(ProtocolNotSupported),
    GAMEHOST_SOCKET_ERROR_NAME(SocketNotSupported),
    GAMEHOST_SOCKET_ERROR_NAME(OperationNotSupported),
    GAMEHOST_SOCKET_ERROR_NAME(ProtocolFamilyNotSupported),
    GAMEHOST_SOCKET_ERROR_NAME(AddressFamilyNotSupported),
    GAMEHOST_SOCKET_ERROR_NAME(AddressAlreadyInUse),
    GAMEHOST_SOCKET_ERROR_NAME(AddressNotAvailable),
    GAMEHOST_SOCKET_ERROR_NAME(NetworkDown),
    GAMEHOST_SOCKET_ERROR_NAME(NetworkUnreachable),
    GAMEHOST_SOCKET_ERROR_NAME(NetworkReset),
    GAMEHOST_SOCKET_ERROR_NAME(ConnectionAborted),
    GAMEHOST_SOCKET_ERROR_NAME(ConnectionReset),
    GAMEHOST_SOCKET_ERROR_NAME(NoBufferSpaceAvailable),
    GAMEHOST_SOCKET_ERROR_NAME(IsConnected),
    GAMEHOST_SOCKET_ERROR_NAME(NotConnected),
    GAMEHOST_SOCKET_ERROR_NAME(Shutdown),
    GAMEHOST_SOCKET_ERROR_NAME(TimedOut),
    GAMEHOST_SOCKET_ERROR_NAME(ConnectionRefused),
    GAMEHOST_SOCKET_ERROR_NAME(HostDown),
    GAMEHOST_SOCKET_ERROR_NAME(HostUnreachable),
    GAMEHOST_SOCKET_ERROR_NAME(ProcessLimit),
    GAMEHOST_SOCKET_ERROR_NAME(SystemNotReady),
    GAMEHOST_SOCKET_ERROR_NAME(VersionNotSupported),
    GAMEHOST_SOCKET_ERROR_NAME(NotInitialized),
    GAMEHOST_SOCKET_ERROR_NAME(Disconnecting),
    GAMEHOST_SOCKET_ERROR_NAME(TypeNotFound),
    GAMEHOST_SOCKET_ERROR_NAME(HostNotFound),
    GAMEHOST_SOCKET_ERROR_NAME(TryAgain),
    GAMEHOST_SOCKET_ERROR_NAME(NoRecovery),
    GAMEHOST_SOCKET_ERROR_NAME(NoData),
};
#undef GAMEHOST_SOCKET_ERROR_NAME

}  // namespace

// Expects a raw errno value. Zero has its own row and gives Success.
int SocketErrorFromErrno(int osError) {
    for (const ErrnoRow& row : kErrnoTable) {
        if (row.osError == osError) {
            return ToCode(row.code);
        }
    }
    // EPIPE, for instance, has no row and comes back as the OS's own number, so callers can't
    // assume the result is an enumerator.
    return osError;
}

// Compares as ints, because casting an arbitrary code to the enumeration first would gain nothing.
std::string_view SocketErrorName(int code) {
    for (const NameRow& row : kNames) {
        if (ToCode(row.code) == code) {
            return row.name;
        }
    }
    // The empty view is the "no name" signal that SocketErrorText tests for.
    return {};
}

std::string SocketErrorText(int code) {
    std::string_view name = SocketErrorName(code);
    // 10060 gives "TimedOut", while an unlisted code such as 32 gives "32", so the text is never
    // empty.
    return name.empty() ? std::to_string(code) : std::string(name);
}

}  // namespace engine
