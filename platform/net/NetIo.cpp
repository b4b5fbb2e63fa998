// The I/O thread: one io_context run until the last socket and the process let go of it.
#include "platform/net/NetIo.h"

#include <exception>
#include <mutex>
#include <string>

#include "platform/core/Dispatcher.h"
#include "platform/core/Log.h"

namespace engine {

std::shared_ptr<NetIo> NetIo::Instance() {
    // Completions post to the dispatcher and log; their statics must outlive this one.
    Dispatcher::PendingCount();
    Log::level();
    static std::mutex mutex;
    static std::shared_ptr<NetIo> instance;
    std::lock_guard lock(mutex);
    if (!instance) {
        instance = std::make_shared<NetIo>();
    }
    return instance;
}

NetIo::NetIo() : core_(std::make_shared<Core>()) {
    thread_ = std::thread([core = core_] {
        for (;;) {
            try {
                core->context.run();
                return;
            } catch (const std::exception& error) {
                // A failing completion handler must not end the I/O thread for every socket.
                Log::Error(std::string("socket completion failed: ") + error.what());
            }
        }
    });
}

NetIo::~NetIo() {
    core_->work.reset();
    core_->context.stop();
    if (OnIoThread()) {
        thread_.detach();
    } else if (thread_.joinable()) {
        thread_.join();
    }
}

}  // namespace engine
