// A process-wide pool of lists per element type, made on first use; a list comes back empty.
// Mesh-modifying interface effects borrow their vertex lists from it for one modification, so
// that per-frame modifications allocate no lists. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "host/ui/Pool.h"

namespace Quillet::UGUI::Collections {

template <class T>
class ListPool {
public:
    using List = std::vector<T>;

    static std::shared_ptr<List> Get() { return _listPool().Get(); }
    static void Recycle(std::shared_ptr<List> element) { _listPool().Recycle(std::move(element)); }

private:
    static Pool<List>& _listPool() {
        static Pool<List> pool({}, Pool<List>::Action::From(&Empty));
        return pool;
    }
    static void Empty(List& list) { list.clear(); }
};

}  // namespace Quillet::UGUI::Collections
