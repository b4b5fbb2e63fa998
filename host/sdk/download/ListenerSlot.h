// One listener slot of the download hub. A store replaces the listener with one atomic store; a
// report loads the slot once and calls what it loaded, so a listener swapped while a report runs
// on another thread is a clean hand-over, not a data race.
//
// Contract: a listener made from a script function (its entry's target is a live script adapter)
// runs script code, so it is raised through callbacks::RaiseOnMainThread: off the main thread
// the call is posted with copied arguments and runs at the next dispatcher step, in report
// order. The holder of such a listener is let go of on the main thread too. Host listeners are
// called on the reporting thread.
#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include "host/callbacks/MainThreadRaise.h"
#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"
#include "platform/lua/LuaCallbackAdapter.h"

namespace DRDownloadCore {

template <class Delegate>
class ListenerSlot {
public:
    // Main thread when the listener is made from a script function (the adapter lookup).
    void Set(Delegate listener) {
        if (listener.empty()) {
            slot_.store(nullptr);
            return;
        }
        bool script = false;
        for (size_t i = 0; i < listener.size(); ++i) {
            script = script || engine::LuaCallbackAdapter::Find(listener.entry(i).target) != nullptr;
        }
        slot_.store(std::make_shared<const Held>(Held{std::move(listener), script}));
    }
    bool empty() const { return slot_.load() == nullptr; }

    // False when the slot is empty.
    template <class... A>
    bool Raise(A&&... args) const {
        std::shared_ptr<const Held> held = slot_.load();
        if (!held) {
            return false;
        }
        if (!held->script) {
            held->listener(std::forward<A>(args)...);
            return true;
        }
        callbacks::RaiseOnMainThread(held->listener, std::forward<A>(args)...);
        if (!engine::Log::OnMainThread()) {
            engine::Dispatcher::ReleaseOnMainThread(std::const_pointer_cast<Held>(std::move(held)));
        }
        return true;
    }

private:
    struct Held {
        Delegate listener;
        bool script = false;
    };
    std::atomic<std::shared_ptr<const Held>> slot_;
};

}  // namespace DRDownloadCore
