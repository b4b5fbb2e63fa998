// References to script functions and tables held by host code.
//
// A reference is present while its number is 1 or more, and released otherwise (also once its
// state is disposed). It counts its holders: it starts with one, AddRef adds one, Dispose gives
// one back and the last one frees the reference number. The state hands the same reference object
// to every read of the same script value while it is present (holders that share it and release
// it by Dispose each take their own count with AddRef); when the last C++ owner drops the object,
// the number is freed as well.
//
// Protected calls on a function: BeginPCall, counted pushes, PCall, reads that advance, EndPCall.
// Calls nest: each BeginPCall keeps its own stack height, argument count and read position, and
// its EndPCall gives the enclosing call back its own. A script error in PCall ends the call
// (stack back to the height before BeginPCall) and throws LuaException with the script's text
// and traceback; a read or push that throws ends the call first as well.
//
// Main thread only.
#pragma once

#include <lua.hpp>

#include <memory>
#include <vector>

#include "platform/lua/LuaException.h"
#include "platform/lua/LuaStack.h"

namespace engine {

class LuaRef {
public:
    virtual ~LuaRef();
    LuaRef(const LuaRef&) = delete;
    LuaRef& operator=(const LuaRef&) = delete;

    int reference() const { return ref_; }
    bool present() const { return ref_ >= 1 && core_ && core_->L != nullptr; }
    int holders() const { return holders_; }
    LuaState* state() const { return core_ && core_->L ? core_->owner : nullptr; }

    void AddRef() { ++holders_; }
    // Gives one holder back; the last one frees the reference number. Nothing once released.
    void Dispose();

    // Pushes the referenced value on the main stack of its state (nil when released).
    void Push() const;
    void Push(lua_State* L) const;

    // Equal when both are the same object, or both are present with the same number; a missing
    // reference (nullptr) equals a released one.
    static bool Equals(const LuaRef* a, const LuaRef* b);

protected:
    explicit LuaRef(std::shared_ptr<lua_detail::StateCore> core) : core_(std::move(core)) {}
    lua_State* MainStack() const { return core_ ? core_->L : nullptr; }

    std::shared_ptr<lua_detail::StateCore> core_;

private:
    friend class LuaState;
    void Attach(int ref) { ref_ = ref; }
    void Free();

    int ref_ = 0;
    int holders_ = 1;
};

class LuaFunction : public LuaRef {
public:
    // Throws LuaException "the script function has been disposed" when released.
    void BeginPCall() {
        lua_State* L = MainStack();
        if (reference() < 1 || L == nullptr || !lua_checkstack(L, kRoom + 2)) {
            BeginFailed();
        }
        const int oldTop = lua_gettop(L);
        frames_.push_back({oldTop, oldTop + 1, 0, oldTop + 2});
        lua_rawgeti(L, LUA_REGISTRYINDEX, core_->tracebackRef);  // PushTraceback
        lua_rawgeti(L, LUA_REGISTRYINDEX, reference());
    }
    template <class T>
    void Push(const T& value);
    void PushArgs() {}
    template <class T, class... Rest>
    void PushArgs(const T& first, const Rest&... rest) {
        Push(first);
        PushArgs(rest...);
    }
    // Calls with the counted arguments, keeping every result.
    void PCall() {
        lua_State* L = OpenStack();
        // The script may open nested calls of this function, which can move frames_.
        const size_t index = frames_.size() - 1;
        if (lua_pcall(L, frames_[index].arguments, LUA_MULTRET, frames_[index].handler) != 0) {
            PCallFailed(L);
        }
        frames_[index].read = frames_[index].handler + 1;
    }
    // Strict read of the next result ("no value" when there is none: positions above the top read
    // as no value).
    template <class T>
    T Check();
    // Lenient read of the next result.
    template <class T>
    T To();
    // Back to the height before BeginPCall; restores the enclosing call. Nothing when no call is
    // open.
    void EndPCall() {
        if (frames_.empty()) {
            return;
        }
        const int oldTop = frames_.back().oldTop;
        frames_.pop_back();
        if (lua_State* L = MainStack()) {
            lua_settop(L, oldTop);
        }
    }

    bool callOpen() const { return !frames_.empty(); }
    int argumentCount() const { return frames_.empty() ? 0 : frames_.back().arguments; }

    // One-shot calls: begin, pushes, call (and first result), end. They behave as that sequence
    // does, with the call's state on the C++ stack instead of a frame of their own.
    template <class... A>
    void Call(const A&... args) {
        lua_State* L = BeginOneShot(static_cast<int>(sizeof...(A)));
        const int oldTop = lua_gettop(L) - 2;
        PushOneShot(L, oldTop, args...);
        CallOneShot(L, oldTop, static_cast<int>(sizeof...(A)));
        lua_settop(L, oldTop);
    }
    template <class R, class... A>
    R Invoke(const A&... args) {
        lua_State* L = BeginOneShot(static_cast<int>(sizeof...(A)));
        const int oldTop = lua_gettop(L) - 2;
        PushOneShot(L, oldTop, args...);
        CallOneShot(L, oldTop, static_cast<int>(sizeof...(A)));
        R result = ReadOneShot<R>(L, oldTop);
        lua_settop(L, oldTop);
        return result;
    }

    using LuaRef::Push;

private:
    friend class LuaState;
    using LuaRef::LuaRef;

    struct Frame {
        int oldTop;
        int handler;    // stack position of the traceback handler
        int arguments;  // counted pushes
        int read;       // next result position
    };
    // Pushes allowed before the stack is grown again (BeginPCall makes room for this many).
    static constexpr int kRoom = LUA_MINSTACK - 2;

    lua_State* OpenStack() const {
        if (frames_.empty() || core_->L == nullptr) {
            ThrowNoCall();
        }
        return core_->L;
    }
    // Checks the function and the stack room as BeginPCall does, and pushes the handler and the
    // function; returns the main stack.
    lua_State* BeginOneShot(int arguments) {
        lua_State* L = MainStack();
        const int room = (arguments > kRoom ? arguments : kRoom) + 2;
        if (reference() < 1 || L == nullptr || !lua_checkstack(L, room)) {
            BeginFailed();
        }
        lua_rawgeti(L, LUA_REGISTRYINDEX, core_->tracebackRef);  // PushTraceback
        lua_rawgeti(L, LUA_REGISTRYINDEX, reference());
        return L;
    }
    template <class... A>
    static void PushOneShot(lua_State* L, int oldTop, const A&... args) {
        try {
            (LuaStack<std::decay_t<A>>::Push(L, args), ...);
        } catch (...) {
            lua_settop(L, oldTop);
            throw;
        }
    }
    void CallOneShot(lua_State* L, int oldTop, int arguments) {
        if (lua_pcall(L, arguments, LUA_MULTRET, oldTop + 1) != 0) {
            OneShotFailed(L, oldTop);
        }
    }
    template <class R>
    static R ReadOneShot(lua_State* L, int oldTop) {
        try {
            return LuaStack<R>::Check(L, oldTop + 2);
        } catch (...) {
            lua_settop(L, oldTop);
            throw;
        }
    }
    [[noreturn]] void OneShotFailed(lua_State* L, int oldTop);
    [[noreturn]] void ThrowNoCall() const;
    [[noreturn]] void BeginFailed() const;
    [[noreturn]] void PCallFailed(lua_State* L);
    void GrowStack(lua_State* L);
    std::vector<Frame> frames_;
};

class LuaTable : public LuaRef {
private:
    friend class LuaState;
    using LuaRef::LuaRef;
};

template <class T>
void LuaFunction::Push(const T& value) {
    lua_State* L = OpenStack();
    if (frames_.back().arguments >= kRoom) {
        GrowStack(L);
    }
    try {
        LuaStack<std::decay_t<T>>::Push(L, value);
    } catch (...) {
        EndPCall();
        throw;
    }
    ++frames_.back().arguments;
}

template <class T>
T LuaFunction::Check() {
    lua_State* L = OpenStack();
    const int position = frames_.back().read++;
    try {
        return LuaStack<T>::Check(L, position);
    } catch (...) {
        EndPCall();
        throw;
    }
}

template <class T>
T LuaFunction::To() {
    lua_State* L = OpenStack();
    const int position = frames_.back().read++;
    try {
        return LuaStack<T>::To(L, position);
    } catch (...) {
        EndPCall();
        throw;
    }
}

}  // namespace engine
