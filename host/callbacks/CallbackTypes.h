// The nominal host callback types of the callback type list: one type per row, also where two
// rows share a signature. Each is the engine's multicast callback of the row's signature, so it
// goes wherever that callback is taken.
#pragma once

#include <utility>

#include "host/callbacks/CallbackRows.h"
#include "platform/core/Callback.h"

namespace callbacks {

enum class Owner { Own, Engine, Language, Package };

template <class Self, int Row, class Signature>
class RowCallback;

template <class Self, int Row, class R, class... A>
class RowCallback<Self, Row, R(A...)> : public engine::Callback<R(A...)> {
public:
    using Base = engine::Callback<R(A...)>;
    using Signature = R(A...);
    static constexpr int kRow = Row;

    RowCallback() = default;
    RowCallback(std::nullptr_t) {}
    // Existing code that makes the engine's callback of the same signature keeps compiling.
    RowCallback(Base base) : Base(std::move(base)) {}

    friend Self operator+(const Self& a, const Self& b) {
        return Self(static_cast<const Base&>(a) + static_cast<const Base&>(b));
    }
    friend Self operator-(const Self& a, const Self& b) {
        return Self(static_cast<const Base&>(a) - static_cast<const Base&>(b));
    }
    Self& operator+=(const Self& other) {
        Self& me = static_cast<Self&>(*this);
        return me = me + other;
    }
    Self& operator-=(const Self& other) {
        Self& me = static_cast<Self&>(*this);
        return me = me - other;
    }
};

#define GAMEHOST_CALLBACK_TYPE(row, owner, table, name, Flat, R, ...) \
    struct Flat : RowCallback<Flat, row, R(__VA_ARGS__)> {            \
        using RowCallback::RowCallback;                               \
        static constexpr Owner kOwner = Owner::owner;                 \
        static constexpr const char* kTable = table;                  \
        static constexpr const char* kScriptName = name;              \
    };
GAMEHOST_CALLBACK_ROWS(GAMEHOST_CALLBACK_TYPE)
#undef GAMEHOST_CALLBACK_TYPE

inline constexpr int kRowCount = 155;

}  // namespace callbacks
