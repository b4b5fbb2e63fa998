// A value that may be missing, held through shared ownership, with std::optional's interface:
// for host fields that the scripts reach by reference (a collection published read-write), so
// the script's object and the host's field are one object, and a script may set the field to
// nil at any time. Reaching into a missing value (*, ->, value()) throws the missing-object
// failure instead of touching nothing, so host code that did not test first fails cleanly.
#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "platform/core/Errors.h"

namespace engine {

template <class T>
class SharedSlot {
public:
    SharedSlot() = default;
    SharedSlot(std::nullopt_t) {}
    SharedSlot(T value) : value_(std::make_shared<T>(std::move(value))) {}
    explicit SharedSlot(std::shared_ptr<T> shared) : value_(std::move(shared)) {}

    // Assigning a value makes a new one; copies of a slot share theirs.
    SharedSlot& operator=(T value) {
        value_ = std::make_shared<T>(std::move(value));
        return *this;
    }
    SharedSlot& operator=(std::nullopt_t) {
        value_.reset();
        return *this;
    }
    template <class... A>
    T& emplace(A&&... args) {
        value_ = std::make_shared<T>(std::forward<A>(args)...);
        return *value_;
    }
    void reset() { value_.reset(); }

    bool has_value() const { return value_ != nullptr; }
    explicit operator bool() const { return has_value(); }

    T& value() const {
        if (!value_) {
            throw NullReferenceError();
        }
        return *value_;
    }
    T& operator*() const { return value(); }
    T* operator->() const { return &value(); }
    template <class U>
    T value_or(U&& fallback) const {
        return value_ ? *value_ : T(std::forward<U>(fallback));
    }

    const std::shared_ptr<T>& shared() const { return value_; }

private:
    std::shared_ptr<T> value_;
};

}  // namespace engine
