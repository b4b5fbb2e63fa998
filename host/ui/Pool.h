// An object pool: Get hands out a released object (the last released first) or a new one,
// Recycle takes one back; optional actions run on every object handed out and given back.
// Objects are shared pointers, so identity is the pointer. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/ui/WidgetTexts.h"
#include "platform/core/Callback.h"
#include "platform/core/Errors.h"

namespace Quillet::UGUI::Collections {

template <class T>
class Pool {
public:
    using Action = engine::Callback<void(T&)>;

    explicit Pool(Action actionOnGet = {}, Action actionOnRecycle = {})
        : _actionOnGet(std::move(actionOnGet)), _actionOnRecycle(std::move(actionOnRecycle)) {}

    std::shared_ptr<T> Get() {
        std::shared_ptr<T> element;
        if (!_stack.empty()) {
            element = std::move(_stack.back());
            _stack.pop_back();
        } else {
            element = std::make_shared<T>();
            ++count_;
        }
        if (!_actionOnGet.empty()) {
            _actionOnGet.Invoke(*element);
        }
        return element;
    }

    // Fails, changing nothing, when element is the object on top of the stack (released
    // twice in a row); an earlier release further down is not detected.
    void Recycle(std::shared_ptr<T> element) {
        if (!element) {
            throw engine::NullReferenceError();  // a null handed out later would be used
        }
        if (!_stack.empty() && _stack.back() == element) {
            throw engine::InvalidOperationError(widget_texts::kPoolDoubleRecycle);
        }
        if (!_actionOnRecycle.empty()) {
            _actionOnRecycle.Invoke(*element);
        }
        _stack.push_back(std::move(element));
    }

    // Empties the stack and forgets the objects handed out earlier.
    void Clear() {
        _stack.clear();
        count_ = 0;
    }

    // Objects made since construction or the last Clear.
    int32_t count() const { return count_; }
    int32_t activeCount() const { return count_ - inactiveCount(); }
    int32_t inactiveCount() const { return static_cast<int32_t>(_stack.size()); }

private:
    std::vector<std::shared_ptr<T>> _stack;  // top is the back
    Action _actionOnGet;
    Action _actionOnRecycle;
    int32_t count_ = 0;
};

}  // namespace Quillet::UGUI::Collections
