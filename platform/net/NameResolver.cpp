// The replaceable resolver and the system one over getaddrinfo.
#include "platform/net/NameResolver.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/net/NetTexts.h"

namespace engine {
namespace {

// Turns a host name into a list of distinct addresses, through an installed function or
// getaddrinfo. The mutex and the current resolver are function-local statics, created on first
// use, and the pointer is only touched with the mutex held. Resolve copies that pointer, calls the
// function unlocked, then normalizes the answer so that a result has either addresses or an error
// text.
std::mutex& ResolverMutex() {
    static std::mutex mutex;
    return mutex;
}

// Shared so that a Resolve in progress keeps its resolver while another thread replaces it.
std::shared_ptr<const NameResolver::Function>& CurrentResolver() {
    static std::shared_ptr<const NameResolver::Function> resolver;
    return resolver;
}

struct AddrInfoDeleter {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};

// Keeps first-seen order. Equality includes the scope, so fe80::1%2 and fe80::1%3 both stay.
void AppendOnce(std::vector<IpAddress>& addresses, const IpAddress& address) {
    if (std::find(addresses.begin(), addresses.end(), address) == addresses.end()) {
        addresses.push_back(address);
    }
}

}  // namespace

ResolveResult ResolveResult::Failure(std::string text) {
    ResolveResult result;
    // An empty text would make ok() true, so a failure needs the fallback message.
    result.error = text.empty() ? std::string(net_texts::kHostNotFound) : std::move(text);
    return result;
}

ResolveResult NameResolver::Resolve(std::string_view host) {
    std::shared_ptr<const Function> resolver;
    {
        // Held only for the copy: a slow lookup then blocks neither SetResolver nor other lookups,
        // which may run the same function concurrently.
        std::lock_guard lock(ResolverMutex());
        resolver = CurrentResolver();
    }
    ResolveResult result = resolver ? (*resolver)(host) : SystemResolve(host);
    if (result.ok() && result.addresses.empty()) {
        return ResolveResult::Failure({});
    }
    // When a resolver returns both addresses and an error, the error wins.
    if (!result.ok()) {
        result.addresses.clear();
    }
    return result;
}

void NameResolver::SetResolver(Function resolver) {
    std::shared_ptr<const Function> next;
    // An empty function leaves the pointer null, which Resolve reads as the system resolver;
    // wrapping it would make the call throw.
    if (resolver) {
        next = std::make_shared<const Function>(std::move(resolver));
    }
    std::lock_guard lock(ResolverMutex());
    CurrentResolver() = std::move(next);
}

ResolveResult NameResolver::SystemResolve(std::string_view host) {
    if (host.empty() || host.find('\0') != std::string_view::npos) {
        return ResolveResult::Failure({});
    }
    std::string name(host);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a socket type, getaddrinfo may list the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* raw = nullptr;
    int status = getaddrinfo(name.c_str(), nullptr, &hints, &raw);
    // Frees the list on every return path; a null pointer never reaches the deleter.
    std::unique_ptr<addrinfo, AddrInfoDeleter> list(raw);
    if (status != 0) {
        return ResolveResult::Failure(gai_strerror(status));
    }
    ResolveResult result;
    for (const addrinfo* entry = list.get(); entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addrlen >= sizeof(sockaddr_in)) {
            sockaddr_in in{};
            // Copying into a local sockaddr_in avoids reading the generic sockaddr through another
            // type.
            std::memcpy(&in, entry->ai_addr, sizeof in);
            std::array<std::uint8_t, 4> bytes{};
            std::memcpy(bytes.data(), &in.sin_addr, bytes.size());
            AppendOnce(result.addresses, IpAddress::V4(bytes));
        } else if (entry->ai_family == AF_INET6 && entry->ai_addrlen >= sizeof(sockaddr_in6)) {
            sockaddr_in6 in6{};
            std::memcpy(&in6, entry->ai_addr, sizeof in6);
            std::array<std::uint8_t, 16> bytes{};
            std::memcpy(bytes.data(), &in6.sin6_addr, bytes.size());
            AppendOnce(result.addresses, IpAddress::V6(bytes, in6.sin6_scope_id));
        }
    }
    // Entries of other families or with too short an address were skipped, so a successful lookup
    // can still end up empty.
    if (result.addresses.empty()) {
        return ResolveResult::Failure({});
    }
    return result;
}

}  // namespace engine
