// Lists of the managed heap: a shared (reference) object holding a backing array whose length
// is the capacity and a count of leading elements in use. Growing replaces the backing array,
// so a view of the old array keeps the old storage alive and no longer shows the list.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>

#include "platform/core/Errors.h"
#include "platform/jobs/ManagedArray.h"

namespace engine {

template <class T>
class ManagedList {
    struct State {
        ManagedArray<T> items{0};
        int32_t count = 0;
    };

public:
    ManagedList() = default;  // missing
    ManagedList(std::nullptr_t) {}

    static ManagedList New(int32_t capacity = 0) {
        ManagedList list;
        list.state_ = std::make_shared<State>();
        list.state_->items = ManagedArray<T>(capacity);
        return list;
    }
    static ManagedList From(std::initializer_list<T> values) {
        ManagedList list = New(static_cast<int32_t>(values.size()));
        for (const T& value : values) {
            list.Add(value);
        }
        return list;
    }

    bool exists() const { return state_ != nullptr; }
    explicit operator bool() const { return exists(); }

    int32_t Count() const { return checked().count; }
    int32_t Capacity() const { return checked().items.Length(); }

    T& operator[](int32_t index) const {
        const State& state = checked();
        if (index < 0 || index >= state.count) {
            throw IndexOutOfRangeError();
        }
        return state.items.data()[index];
    }

    // Appends; when the backing array is full it is replaced by one of twice the capacity.
    void Add(const T& value) {
        State& state = checked();
        const int32_t capacity = state.items.Length();
        if (state.count == capacity) {
            if (capacity == std::numeric_limits<int32_t>::max()) {
                throw InvalidOperationError("list is at its largest capacity");
            }
            const int32_t grown = capacity > std::numeric_limits<int32_t>::max() / 2
                                      ? std::numeric_limits<int32_t>::max()
                                      : std::max(4, capacity * 2);
            ManagedArray<T> fresh(grown);
            std::copy(state.items.data(), state.items.data() + state.count, fresh.data());
            state.items = fresh;
        }
        state.items.data()[state.count++] = value;
    }

    void Clear() { checked().count = 0; }

    // The backing array itself (capacity elements), without copying.
    ManagedArray<T> BackingArray() const { return checked().items; }

private:
    State& checked() const {
        if (!state_) {
            throw NullReferenceError();
        }
        return *state_;
    }

    std::shared_ptr<State> state_;
};

}  // namespace engine
