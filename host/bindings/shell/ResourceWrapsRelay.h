// Private to the shell bindings: a host callback of another signature that forwards to a callback
// of the script-facing callback list. Scripts hand the list's nominal types; a few host members
// take a callback whose parameters differ in form only (a const reference, an array by value).
#pragma once

#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Callback.h"

namespace shell_bindings {

// True when To is a shared array of exactly the elements of From.
template <class To, class From>
inline constexpr bool kSharesArray = false;
template <class T>
inline constexpr bool kSharesArray<std::shared_ptr<std::vector<T>>, std::vector<T>> = true;

// One host argument in the form the list's callback takes: an array by value becomes a shared
// array, everything else converts implicitly.
template <class To, class From>
To RowArgument(From&& value) {
    if constexpr (kSharesArray<To, std::remove_cvref_t<From>>) {
        return std::make_shared<typename To::element_type>(std::forward<From>(value));
    } else {
        return To(std::forward<From>(value));
    }
}

template <class Host, class RowSignature>
struct Relay;

template <class... H, class... A>
struct Relay<engine::Callback<void(H...)>, void(A...)> {
    static_assert(sizeof...(H) == sizeof...(A));
    using HostCallback = engine::Callback<void(H...)>;

    // No callback stays no callback, so the host's own test for a missing one still holds. Each
    // relay is an entry of its own (its target is the held callback).
    template <class Row>
    static HostCallback Of(const Row& row) {
        if (row.empty()) {
            return HostCallback();
        }
        auto held = std::make_shared<const Row>(row);
        const void* target = held.get();
        return HostCallback::FromFunctor(
            [held](H... args) { held->Invoke(RowArgument<A>(std::forward<H>(args))...); }, target);
    }
};

// The host callback type Host that runs `row`.
template <class Host, class Row>
Host RelayTo(const Row& row) {
    return Relay<Host, typename Row::Signature>::Of(row);
}

}  // namespace shell_bindings
