// The toolkit's lists of enabled components (private to platform/ui): each component enters
// its list when enabled and leaves it when disabled, so the lists never hold a destroyed one.
// Main thread only.
#pragma once

#include <algorithm>
#include <vector>

namespace engine::ui_detail {

template <class T>
class EnabledList {
public:
    void Add(T* item) {
        if (std::find(items_.begin(), items_.end(), item) == items_.end()) {
            items_.push_back(item);
        }
    }
    void Remove(T* item) {
        items_.erase(std::remove(items_.begin(), items_.end(), item), items_.end());
    }
    void MoveToFront(T* item) {
        Remove(item);
        items_.insert(items_.begin(), item);
    }
    T* first() const { return items_.empty() ? nullptr : items_.front(); }
    // A copy: callers may enable and disable components while they walk it.
    std::vector<T*> items() const { return items_; }
    bool empty() const { return items_.empty(); }

private:
    std::vector<T*> items_;
};

template <class T>
EnabledList<T>& Enabled() {
    static EnabledList<T> list;
    return list;
}

}  // namespace engine::ui_detail
