// Private to platform/net: the one I/O thread on which every socket completion runs.
#pragma once

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <memory>
#include <thread>

namespace engine {

class NetIo {
public:
    // Started on first use. Sockets keep it alive; the last owner stops and joins the thread.
    static std::shared_ptr<NetIo> Instance();

    NetIo();
    ~NetIo();
    NetIo(const NetIo&) = delete;
    NetIo& operator=(const NetIo&) = delete;

    asio::io_context& context() { return core_->context; }
    bool OnIoThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    // Owned together with the thread, so that a last owner on the I/O thread itself (a
    // completion handler dropping the last socket) can let the thread finish on its own.
    struct Core {
        asio::io_context context;
        asio::executor_work_guard<asio::io_context::executor_type> work{
            asio::make_work_guard(context)};
    };
    std::shared_ptr<Core> core_;
    std::thread thread_;
};

}  // namespace engine
