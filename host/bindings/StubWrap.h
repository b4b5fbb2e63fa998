// A class table for a platform type that this platform does not provide to scripts: its name,
// its base link and its type identity, so objects of the type that reach a script (a callback
// argument, a member's result) are typed values; no members. docs/registry.md lists them.
#pragma once

#include <algorithm>
#include <cstddef>

#include "platform/lua/LuaBinding.h"

namespace bindings {

// A text usable as a template argument, so one row of the registry pass names a stub directly.
template <size_t N>
struct StubName {
    char text[N]{};
    constexpr StubName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

template <StubName Name, class T, class Base = void>
struct StubWrap {
    static void Register(engine::LuaState& state) {
        auto table = engine::bind::Class<T, Base>(state, Name.text);
        if constexpr (std::is_base_of_v<engine::Object, T>) {
            table.Eq();
        }
        table.ToString().End();
    }
};

}  // namespace bindings
