// Raising a script callback from host code that may run on another thread. A callback made from
// a script function runs script code, which only the main thread may touch, and its adapter takes
// no lock: on any other thread the call is posted to the main-thread dispatcher with copies of
// its arguments and runs there, in posting order, at the next frame. A result cannot travel back
// to the raising thread, so only callbacks without a result are raised this way.
#pragma once

#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"

namespace callbacks {

// Runs callback(args...) at once on the main thread, posts it from any other; an empty callback
// has nothing to run.
template <class T, class... A>
void RaiseOnMainThread(const T& callback, A&&... args) {
    static_assert(std::is_void_v<std::invoke_result_t<const T&, std::decay_t<A>&...>>,
                  "a result cannot travel back from the main thread");
    if (callback.empty()) {
        return;
    }
    if (engine::Log::OnMainThread()) {
        callback(std::forward<A>(args)...);
        return;
    }
    engine::Dispatcher::Post(
        [callback, arguments = std::make_tuple(std::decay_t<A>(std::forward<A>(args))...)] {
            std::apply(callback, arguments);
        });
}

}  // namespace callbacks
