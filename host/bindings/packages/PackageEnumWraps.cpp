/*
 * Gives scripts names for the enumerations that sockets, logging, tweens, movies and behaviour
 * trees use. Each function builds one table by pairing an enumerator with the text a script writes
 * for it, and the functions share no state. The enumerator is a template argument, so removing or
 * renaming it in C++ stops the build here, whereas a slip in the quoted text compiles and merely
 * changes the name scripts see. A newly added enumerator stays unknown to scripts until it gets a
 * line of its own.
 */
#include "host/bindings/packages/PackageWraps.h"

#include "platform/core/Log.h"
#include "platform/lua/LuaBinding.h"
#include "platform/middleware/btree/NodeStatus.h"
#include "platform/middleware/media/MovieStatus.h"
#include "platform/middleware/tween/Ease.h"
#include "platform/net/SocketError.h"

using namespace engine::bind;
using engine::SocketError;

// Success sits in the same table as the failures, so a script has to compare with it rather than
// treat the presence of a value as an error.
void engine_SocketErrorWrap::Register(engine::LuaState& state) {
    // Not all of these mean that a connection is lost. WouldBlock, InProgress and
    // AlreadyInProgress are the usual answers of a non-blocking socket whose operation has not
    // completed, and HostNotFound, TryAgain, NoRecovery and NoData belong to name lookup, before
    // any connection exists.
    Enum<SocketError>(state, "SocketError")
        .Value<SocketError::Success>("Success")
        .Value<SocketError::OperationAborted>("OperationAborted")
        .Value<SocketError::IOPending>("IOPending")
        .Value<SocketError::Interrupted>("Interrupted")
        .Value<SocketError::AccessDenied>("AccessDenied")
        .Value<SocketError::Fault>("Fault")
        .Value<SocketError::InvalidArgument>("InvalidArgument")
        .Value<SocketError::TooManyOpenSockets>("TooManyOpenSockets")
        .Value<SocketError::WouldBlock>("WouldBlock")
        .Value<SocketError::InProgress>("InProgress")
        .Value<SocketError::AlreadyInProgress>("AlreadyInProgress")
        .Value<SocketError::NotSocket>("NotSocket")
        .Value<SocketError::DestinationAddressRequired>("DestinationAddressRequired")
        .Value<SocketError::MessageSize>("MessageSize")
        .Value<SocketError::ProtocolType>("ProtocolType")
        .Value<SocketError::ProtocolOption>("ProtocolOption")
        .Value<SocketError::ProtocolNotSupported>("ProtocolNotSupported")
        .Value<SocketError::SocketNotSupported>("SocketNotSupported")
        .Value<SocketError::OperationNotSupported>("OperationNotSupported")
        .Value<SocketError::ProtocolFamilyNotSupported>("ProtocolFamilyNotSupported")
        .Value<SocketError::AddressFamilyNotSupported>("AddressFamilyNotSupported")
        .Value<SocketError::AddressAlreadyInUse>("AddressAlreadyInUse")
        .Value<SocketError::AddressNotAvailable>("AddressNotAvailable")
        .Value<SocketError::NetworkDown>("NetworkDown")
        .Value<SocketError::NetworkUnreachable>("NetworkUnreachable")
        .Value<SocketError::NetworkReset>("NetworkReset")
        .Value<SocketError::ConnectionAborted>("ConnectionAborted")
        .Value<SocketError::ConnectionReset>("ConnectionReset")
        .Value<SocketError::NoBufferSpaceAvailable>("NoBufferSpaceAvailable")
        .Value<SocketError::IsConnected>("IsConnected")
        .Value<SocketError::NotConnected>("NotConnected")
        .Value<SocketError::Shutdown>("Shutdown")
        .Value<SocketError::TimedOut>("TimedOut")
        .Value<SocketError::ConnectionRefused>("ConnectionRefused")
        .Value<SocketError::HostDown>("HostDown")
        .Value<SocketError::HostUnreachable>("HostUnreachable")
        .Value<SocketError::ProcessLimit>("ProcessLimit")
        .Value<SocketError::SystemNotReady>("SystemNotReady")
        .Value<SocketError::VersionNotSupported>("VersionNotSupported")
        .Value<SocketError::NotInitialized>("NotInitialized")
        .Value<SocketError::Disconnecting>("Disconnecting")
        .Value<SocketError::TypeNotFound>("TypeNotFound")
        .Value<SocketError::HostNotFound>("HostNotFound")
        .Value<SocketError::TryAgain>("TryAgain")
        .Value<SocketError::NoRecovery>("NoRecovery")
        .Value<SocketError::NoData>("NoData")
        .End();
}

// The listing does not run by severity: Log stands between Warning and Exception. A script that
// wants problems alone should name Error, Assert and Exception instead of comparing positions.
void engine_LogTypeWrap::Register(engine::LuaState& state) {
    using engine::LogType;
    Enum<LogType>(state, "LogType")
        .Value<LogType::Error>("Error")
        .Value<LogType::Assert>("Assert")
        .Value<LogType::Warning>("Warning")
        .Value<LogType::Log>("Log")
        .Value<LogType::Exception>("Exception")
        .End();
}

// Scripts can name two curves, Linear and OutQuad. Another curve has to be an enumerator of Ease
// and have a Value entry here before a script can ask for it by name.
void middleware_tween_EaseWrap::Register(engine::LuaState& state) {
    using middleware::tween::Ease;
    Enum<Ease>(state, "Ease").Value<Ease::Linear>("Linear").Value<Ease::OutQuad>("OutQuad").End();
}

// Several states have similar names but are separate values: Stop, StopProcessing and PlayEnd, and
// likewise Ready and ReadyForRendering. A script that waits for one of them does not match the
// others, so a test for a movie that is no longer playing may need more than one comparison.
void middleware_media_MovieStatusWrap::Register(engine::LuaState& state) {
    using middleware::media::MovieStatus;
    Enum<MovieStatus>(state, "MovieStatus")
        .Value<MovieStatus::Stop>("Stop")
        .Value<MovieStatus::DecodingHeader>("DecodingHeader")
        .Value<MovieStatus::WaitingPrep>("WaitingPrep")
        .Value<MovieStatus::Prep>("Prep")
        .Value<MovieStatus::Ready>("Ready")
        .Value<MovieStatus::Playing>("Playing")
        .Value<MovieStatus::PlayEnd>("PlayEnd")
        .Value<MovieStatus::Error>("Error")
        .Value<MovieStatus::StopProcessing>("StopProcessing")
        .Value<MovieStatus::ReadyForRendering>("ReadyForRendering")
        .End();
}

// Failure and Error are distinct results, so a script that checks for Failure alone lets Error
// through. Running and Resting are likewise separate from Success, and a test for "not Failure"
// would accept them too.
void middleware_btree_NodeStatusWrap::Register(engine::LuaState& state) {
    using middleware::btree::NodeStatus;
    Enum<NodeStatus>(state, "NodeStatus")
        .Value<NodeStatus::Failure>("Failure")
        .Value<NodeStatus::Success>("Success")
        .Value<NodeStatus::Running>("Running")
        .Value<NodeStatus::Resting>("Resting")
        .Value<NodeStatus::Error>("Error")
        .Value<NodeStatus::Optional>("Optional")
        .End();
}
