// The limits every loopback server keeps: how long a connection may wait (silent and held
// answers, idle keep-alive connections, slow request heads) and how many it keeps open.
#pragma once

#include <chrono>
#include <cstddef>

namespace loopback {

inline constexpr std::chrono::milliseconds kDefaultBound{30'000};
// Connections beyond this many open ones are closed as soon as they are accepted.
inline constexpr std::size_t kMaxConnections = 256;
// How long Stop, StopHost and StartHost wait for the I/O thread before giving up.
inline constexpr std::chrono::seconds kControlLimit{10};

}  // namespace loopback
