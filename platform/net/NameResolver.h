// Blocking name resolution to every address of a host, through a resolver that tests replace so
// that nothing needs DNS. The system resolver (getaddrinfo) is the default.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/IpAddress.h"

namespace engine {

struct ResolveResult {
    // Every address of the name, in the resolver's order, each once; empty on failure.
    std::vector<IpAddress> addresses;
    // The resolver's error text; empty exactly when the name resolved.
    std::string error;

    bool ok() const { return error.empty(); }

    static ResolveResult Failure(std::string text);
};

class NameResolver {
public:
    // A resolver gives addresses or an error text; a result with neither counts as a failure.
    using Function = std::function<ResolveResult(std::string_view host)>;

    // Blocks the calling thread. Thread-safe.
    static ResolveResult Resolve(std::string_view host);

    // Replaces the resolver for every later Resolve; an empty function restores the system's.
    static void SetResolver(Function resolver);

    // getaddrinfo for TCP over IPv4 and IPv6; address literals resolve to themselves.
    static ResolveResult SystemResolve(std::string_view host);
};

}  // namespace engine
