// The error boundary between C++ and LuaJIT. Every glue function runs its body under LuaGuard:
// a C++ exception is caught in an inner scope, kept in the process-wide slot for the last host
// failure, and raised as a script error only after every C++ scope of the glue is left. So no
// C++ exception unwinds through LuaJIT frames, and no script error skips a live destructor.
//
// LuaJIT raises its own errors by unwinding (on this platform a foreign exception to C++); a
// catch-all that meets one passes it on untouched.
#pragma once

#include <cxxabi.h>
#include <lua.hpp>

#include <exception>
#include <stdexcept>
#include <string>

namespace engine {

// The last host failure raised as a script error: the exception and its message.
struct LuaHostFailure {
    std::exception_ptr error;
    std::string message;
    int argumentPosition = 0;    // > 0: raised as an argument error for that position
    bool withTraceback = false;  // the script traceback is appended to the message
    bool fromScript = false;     // a script error passing back: it carries its own position
};

// Thrown by glue where the script error is to carry the script traceback after its text (the
// overload-choice failures).
class LuaTracedError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class LuaBoundary {
public:
    static const LuaHostFailure& lastFailure();

    // Keeps the exception being handled in the slot. Call only inside a catch block.
    static void KeepCurrentException() noexcept;
    // Keeps a failure given as an exception pointer.
    static void Keep(std::exception_ptr error) noexcept;

    // Raises the kept failure as a script error. Call only from a C function whose C++ objects
    // are all gone; it does not return.
    static int RaiseKept(lua_State* L);

    // Glue calls under way: above 0 while a script has called into the host, so the state is
    // in the middle of a script call (main thread only).
    static int activeHostCalls() { return activeHostCalls_; }

    // Counts one glue call for its lifetime.
    struct HostCall {
        HostCall() { ++activeHostCalls_; }
        ~HostCall() { --activeHostCalls_; }
        HostCall(const HostCall&) = delete;
        HostCall& operator=(const HostCall&) = delete;
    };

    // True inside a catch block handling a foreign (LuaJIT) exception.
    static bool HandlingForeignException() {
        return abi::__cxa_current_exception_type() == nullptr;
    }
    // True while the thread is inside a catch block. A catch-all that meets a LuaJIT error
    // then calls std::terminate (the C++ runtime cannot nest a foreign exception under a caught
    // one), so the guards catch only standard exceptions there.
    //
    // Every glue entry asks, so it reads the thread's caught-exception stack itself: the C++
    // runtime's own query (__cxa_current_exception_type) is a call into the shared runtime and
    // its thread-local lookup on each entry. The stack is the C++ ABI's per-thread
    // __cxa_eh_globals, whose first member is the innermost caught exception; its address is
    // fixed for the thread's life, so it is fetched once per thread.
    static bool InsideCppCatch() {
        void* const* caught = caughtExceptions_;
        if (caught == nullptr) [[unlikely]] {
            caught = FetchCaughtExceptions();
        }
        return *caught != nullptr;
    }

private:
    [[gnu::noinline]] static void* const* FetchCaughtExceptions() {
        caughtExceptions_ = reinterpret_cast<void* const*>(abi::__cxa_get_globals());
        return caughtExceptions_;
    }

    static inline int activeHostCalls_ = 0;
    // The thread's __cxa_eh_globals (its caughtExceptions member), once fetched.
    static inline thread_local void* const* caughtExceptions_ = nullptr;
};

namespace lua_detail {

// The guard for glue entered from inside a C++ catch block (host code that runs a script
// while it handles a failure): a script error passes through untouched; a thrown value that
// is no standard exception is left to LuaJIT, which turns it into a script error.
template <class Run>
int GuardInsideCatch(lua_State* L, Run&& run) {
    {
        try {
            const LuaBoundary::HostCall call;
            return run();
        } catch (const std::exception&) {
            LuaBoundary::KeepCurrentException();
        }
    }
    return LuaBoundary::RaiseKept(L);
}

}  // namespace lua_detail

// Runs Body(L) under the boundary.
template <int (*Body)(lua_State*)>
int LuaGuard(lua_State* L) {
    if (LuaBoundary::InsideCppCatch()) [[unlikely]] {
        return lua_detail::GuardInsideCatch(L, [L] { return Body(L); });
    }
    {
        try {
            const LuaBoundary::HostCall call;
            return Body(L);
        } catch (...) {
            if (LuaBoundary::HandlingForeignException()) {
                throw;
            }
            LuaBoundary::KeepCurrentException();
        }
    }
    return LuaBoundary::RaiseKept(L);
}

// The same for glue that takes more than the state (the accessors of the class tables).
template <auto Body, class... Args>
int LuaGuardWith(lua_State* L, Args... args) {
    if (LuaBoundary::InsideCppCatch()) [[unlikely]] {
        return lua_detail::GuardInsideCatch(L, [&] { return Body(L, args...); });
    }
    {
        try {
            const LuaBoundary::HostCall call;
            return Body(L, args...);
        } catch (...) {
            if (LuaBoundary::HandlingForeignException()) {
                throw;
            }
            LuaBoundary::KeepCurrentException();
        }
    }
    return LuaBoundary::RaiseKept(L);
}

}  // namespace engine
