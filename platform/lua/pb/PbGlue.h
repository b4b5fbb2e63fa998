// Private helpers of the "pb" module's script functions: how a C++ failure becomes a script error
// without a script error ever unwinding a C++ object.
//
// Contract: a script function runs in phases. Steps that may raise a script error (argument checks,
// pushes) hold no C++ object with a destructor in their frames; everything they need lives in a
// Scratch, a userdata the collector frees. Steps that may throw run inside Attempt, call only the
// script API functions that cannot raise (the caller reserved stack space first), and leave their
// message in a FailureText; the function raises it once every C++ scope is left.
#pragma once

#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include <google/protobuf/message.h>
#include <lua.hpp>

#include "platform/lua/pb/PbTexts.h"

namespace engine::pb {

// A failure message in a fixed buffer, so keeping and raising it needs no allocation or destructor.
class FailureText {
public:
    void Keep(const char* text) {
        std::strncpy(text_, text, sizeof(text_) - 1);
        text_[sizeof(text_) - 1] = '\0';
        failed_ = true;
    }
    bool failed() const { return failed_; }
    const char* text() const { return text_; }
    // Raises the kept message as a script error; call only with no C++ scope open.
    int Raise(lua_State* L) const { return luaL_error(L, "%s", text_); }

private:
    char text_[768] = {};
    bool failed_ = false;
};

// Runs a C++ step; true when it finished, false with its message kept when it threw.
template <class Step>
bool Attempt(FailureText& failure, Step&& step) noexcept {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        failure.Keep(e.what());
    } catch (...) {
        failure.Keep(text::kFailure);
    }
    return false;
}

// What one encode or decode call owns while it runs; a userdata on the script stack.
struct Scratch {
    std::unique_ptr<google::protobuf::Message> message;
    std::string bytes;  // the encoded result, or the string reads of the decoder
};

// Pushes a new Scratch whose metatable (made by PushScratchMetatable) sits at `metatableIndex`.
// May raise: call it before any C++ object of the step exists.
Scratch& PushScratch(lua_State* L, int metatableIndex);
void PushScratchMetatable(lua_State* L);

// Frees what a Scratch holds before the collector gets to it.
void Release(Scratch& scratch) noexcept;

}  // namespace engine::pb
