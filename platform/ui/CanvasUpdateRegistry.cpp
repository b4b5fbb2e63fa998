/*
 * Holds two process-wide queues of elements waiting for a layout or a graphic rebuild, and runs
 * them in PerformUpdate. Registration wraps an element in an entry that also watches the element's
 * owner. Every later call into the element first checks that entry, so a queued element whose
 * owner has gone is never touched. Layout finishes completely before graphics start, and
 * exceptions from one element are logged without stopping the rest.
 */
#include "platform/ui/CanvasUpdateRegistry.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace engine {
namespace {

struct Entry {
    ICanvasElement* element;
    bool owned;                  // an owner was given: its expiry or destruction ends the entry
    std::weak_ptr<Object> owner;
    // Must be asked before each use of the raw element pointer. An expired owner and one that is
    // marked destroyed but still referenced elsewhere both count as dead. Without an owner the
    // entry always counts as alive, so such an element has to unregister itself before it is
    // deleted.
    bool alive() const {
        if (!owned) {
            return true;
        }
        const auto object = owner.lock();
        return object && !object->IsDestroyed();
    }
};

struct Queues {
    std::vector<Entry> layout;
    std::vector<Entry> graphic;
    bool rebuildingLayout = false;
    bool rebuildingGraphics = false;
};

Queues& queues() {
    static Queues q;
    return q;
}

bool Contains(const std::vector<Entry>& queue, const ICanvasElement* element) {
    return std::any_of(queue.begin(), queue.end(),
                       [element](const Entry& e) { return e.element == element; });
}

bool Register(std::vector<Entry>& queue, ICanvasElement* element) {
    if (element == nullptr || Contains(queue, element)) {
        return false;
    }
    Entry entry{element, false, {}};
    if (Object* owner = element->canvasElementOwner()) {
        entry.owned = true;
        // A weak pointer, so waiting in the queue does not prolong the owner's life.
        entry.owner = owner->weak_from_this();
    }
    queue.push_back(std::move(entry));
    return true;
}

// Counts the ancestors of the element's transform: 0 for a root, 2 for a grandchild. Dead entries
// and null transforms also give 0, and the liveness check comes first because the element may no
// longer exist.
int ParentCount(const Entry& entry) {
    int count = 0;
    if (!entry.alive()) {
        return count;
    }
    for (const Transform* t = entry.element->canvasElementTransform(); t && t->parent();
         t = t->parent()) {
        ++count;
    }
    return count;
}

// A failing element is logged; the update goes on with the others.
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& error) {
        Log::Exception(error);
    }
}

}  // namespace

bool CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(ICanvasElement* element) {
    return Register(queues().layout, element);
}

bool CanvasUpdateRegistry::TryRegisterCanvasElementForGraphicRebuild(ICanvasElement* element) {
    return Register(queues().graphic, element);
}

void CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(ICanvasElement* element) {
    auto drop = [element](std::vector<Entry>& queue) {
        queue.erase(std::remove_if(queue.begin(), queue.end(),
                                   [element](const Entry& e) { return e.element == element; }),
                    queue.end());
    };
    drop(queues().layout);
    drop(queues().graphic);
}

bool CanvasUpdateRegistry::IsRebuildingLayout() {
    return queues().rebuildingLayout;
}

bool CanvasUpdateRegistry::IsRebuildingGraphics() {
    return queues().rebuildingGraphics;
}

// The queues are taken out before they run, so an element that registers (or unregisters)
// itself during the update changes the next update's queue, never the one being walked; an
// element unregistered during the update is still skipped through its owner when destroyed.
void CanvasUpdateRegistry::PerformUpdate() {
    Queues& q = queues();
    std::vector<Entry> layout;
    layout.swap(q.layout);
    // Stable, so elements at equal depth keep the order in which they registered.
    std::stable_sort(layout.begin(), layout.end(), [](const Entry& a, const Entry& b) {
        return ParentCount(a) < ParentCount(b);
    });
    q.rebuildingLayout = true;
    for (CanvasUpdate phase :
         {CanvasUpdate::Prelayout, CanvasUpdate::Layout, CanvasUpdate::PostLayout}) {
        // The whole queue passes through one phase before the next begins, so in the layout phase
        // each element can rely on the pre-layout of all live ones having been run.
        for (const Entry& entry : layout) {
            if (entry.alive()) {
                Guarded([&] { entry.element->Rebuild(phase); });
            }
        }
    }
    for (const Entry& entry : layout) {
        if (entry.alive()) {
            Guarded([&] { entry.element->LayoutComplete(); });
        }
    }
    q.rebuildingLayout = false;

    std::vector<Entry> graphic;
    // Taken only after layout is done, so graphics that layout work has queued are rebuilt in this
    // same update.
    graphic.swap(q.graphic);
    q.rebuildingGraphics = true;
    for (CanvasUpdate phase : {CanvasUpdate::PreRender, CanvasUpdate::LatePreRender}) {
        for (const Entry& entry : graphic) {
            if (entry.alive()) {
                Guarded([&] { entry.element->Rebuild(phase); });
            }
        }
    }
    for (const Entry& entry : graphic) {
        if (entry.alive()) {
            Guarded([&] { entry.element->GraphicUpdateComplete(); });
        }
    }
    q.rebuildingGraphics = false;
}

void CanvasUpdateRegistry::Reset() {
    queues() = Queues{};
}

}  // namespace engine
