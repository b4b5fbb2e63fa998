// The one multicast callback of the engine and the host. An entry is a target (an object, or
// none) and a method; two entries are equal when both match. Combining appends, removing takes
// out the last equal run of entries, invoking runs the entries in order and returns the last
// result. A callback is an immutable value: combining or removing makes a new entry list, so an
// invocation in progress is never disturbed by handlers that attach or detach.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Errors.h"

namespace engine {

// Identity of a callback method: the type of the callable plus the bytes of a function or member
// pointer (zero for functors, whose type alone names the code).
struct MethodId {
    const std::type_info* type = nullptr;
    std::array<unsigned char, 16> bytes{};

    bool operator==(const MethodId& other) const {
        return (type == other.type || (type && other.type && *type == *other.type)) &&
               bytes == other.bytes;
    }

    template <class P>
    static MethodId Of(P pointer) {
        static_assert(sizeof(P) <= 16, "method pointer too large");
        MethodId id;
        id.type = &typeid(P);
        std::memcpy(id.bytes.data(), &pointer, sizeof(P));
        return id;
    }
    template <class F>
    static MethodId OfFunctor() {
        MethodId id;
        id.type = &typeid(F);
        return id;
    }
};

template <class Signature>
class Callback;

template <class R, class... Args>
class Callback<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    struct Entry {
        const void* target = nullptr;   // identity of the target; null for static methods
        std::shared_ptr<void> keeper;   // keeps an owned target alive, as a delegate does
        MethodId method;
        Function function;

        bool operator==(const Entry& other) const {
            return target == other.target && method == other.method;
        }
    };

    Callback() = default;
    Callback(std::nullptr_t) {}

    // A free function: no target.
    static Callback From(R (*function)(Args...)) {
        return Callback(Entry{nullptr, nullptr, MethodId::Of(function), function});
    }

    // A member function on a target that the callback does not keep alive.
    template <class T, class M>
    static Callback Bind(T* target, M method) {
        return Callback(Entry{static_cast<const void*>(target), nullptr, MethodId::Of(method),
                              [target, method](Args... args) -> R {
                                  return std::invoke(method, target, std::forward<Args>(args)...);
                              }});
    }

    // A member function on a target that the callback keeps alive.
    template <class T, class M>
    static Callback Bind(std::shared_ptr<T> target, M method) {
        T* raw = target.get();
        return Callback(Entry{static_cast<const void*>(raw), std::move(target),
                              MethodId::Of(method),
                              [raw, method](Args... args) -> R {
                                  return std::invoke(method, raw, std::forward<Args>(args)...);
                              }});
    }

    // A functor (lambda): its type names the method; the target is given explicitly (or none),
    // so entries of the same lambda and target compare equal.
    template <class F>
    static Callback FromFunctor(F functor, const void* target = nullptr,
                                std::shared_ptr<void> keeper = nullptr) {
        return Callback(Entry{target, std::move(keeper), MethodId::OfFunctor<F>(),
                              Function(std::move(functor))});
    }

    bool empty() const { return !entries_ || entries_->empty(); }
    explicit operator bool() const { return !empty(); }
    size_t size() const { return entries_ ? entries_->size() : 0; }
    const Entry& entry(size_t i) const { return (*entries_)[i]; }

    // Runs every entry in order and returns the last result. An exception thrown by an entry
    // leaves the invocation, so the entries after it do not run. Invoking an empty callback is a
    // missing-object failure, as it is for the engine's delegates.
    R Invoke(Args... args) const {
        if (empty()) {
            throw NullReferenceError();
        }
        auto snapshot = entries_;
        const size_t count = snapshot->size();
        for (size_t i = 0; i + 1 < count; ++i) {
            (*snapshot)[i].function(args...);
        }
        return (*snapshot)[count - 1].function(std::forward<Args>(args)...);
    }
    R operator()(Args... args) const { return Invoke(std::forward<Args>(args)...); }

    // Combine: the entries of other are appended.
    friend Callback operator+(const Callback& a, const Callback& b) {
        if (a.empty()) return b;
        if (b.empty()) return a;
        auto list = std::make_shared<std::vector<Entry>>(*a.entries_);
        list->insert(list->end(), b.entries_->begin(), b.entries_->end());
        return Callback(std::move(list));
    }
    // Remove: takes out the last run of entries equal to other's entries; no match leaves the
    // callback as it was; removing the last entry leaves an empty callback.
    friend Callback operator-(const Callback& a, const Callback& b) {
        if (a.empty() || b.empty() || b.size() > a.size()) return a;
        const auto& list = *a.entries_;
        const auto& run = *b.entries_;
        for (size_t start = list.size() - run.size() + 1; start-- > 0;) {
            if (std::equal(run.begin(), run.end(), list.begin() + start)) {
                auto rest = std::make_shared<std::vector<Entry>>();
                rest->insert(rest->end(), list.begin(), list.begin() + start);
                rest->insert(rest->end(), list.begin() + start + run.size(), list.end());
                if (rest->empty()) return Callback();
                return Callback(std::move(rest));
            }
        }
        return a;
    }
    Callback& operator+=(const Callback& other) { return *this = *this + other; }
    Callback& operator-=(const Callback& other) { return *this = *this - other; }

    // Entry-wise equality, as delegates compare.
    bool operator==(const Callback& other) const {
        if (empty() || other.empty()) return empty() == other.empty();
        return *entries_ == *other.entries_;
    }

private:
    explicit Callback(Entry entry)
        : entries_(std::make_shared<std::vector<Entry>>(1, std::move(entry))) {}
    explicit Callback(std::shared_ptr<std::vector<Entry>> entries) : entries_(std::move(entries)) {}

    std::shared_ptr<const std::vector<Entry>> entries_;
};

// The engine's event object over a callback: add, remove, remove-all and invoke.
template <class Signature>
class Event {
public:
    using CallbackType = Callback<Signature>;

    void AddListener(const CallbackType& callback) { callback_ += callback; }
    void RemoveListener(const CallbackType& callback) { callback_ -= callback; }
    void RemoveAllListeners() { callback_ = CallbackType(); }
    const CallbackType& callback() const { return callback_; }
    bool empty() const { return callback_.empty(); }

    template <class... A>
    void Invoke(A&&... args) const {
        if (!callback_.empty()) {
            callback_.Invoke(std::forward<A>(args)...);
        }
    }

private:
    CallbackType callback_;
};

}  // namespace engine
