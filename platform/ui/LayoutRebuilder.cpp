/*
 * Finds the root a layout change affects, keeps one rebuilder per root, and runs the measuring and
 * placing passes over its tree. MarkLayoutForRebuild puts a rebuilder in the queued() map and
 * registers it with CanvasUpdateRegistry, which holds a raw pointer to it. The map owns the
 * rebuilder, so it must be unregistered before its entry is erased, except in LayoutComplete,
 * where the registry has finished with it. The rebuilding counter is shared by all rebuilders and
 * makes marks return early while a pass runs.
 */
#include "platform/ui/LayoutRebuilder.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/ui/LayoutInterfaces.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

// The queued roots by the rect's instance id; a rebuilder leaves when its rebuild completes.
std::unordered_map<int32_t, std::unique_ptr<LayoutRebuilder>>& queued() {
    static std::unordered_map<int32_t, std::unique_ptr<LayoutRebuilder>> map;
    return map;
}

// A count and not a flag, so a forced rebuild started inside another one does not clear the state
// of the outer one when it ends.
int rebuilding = 0;  // depth of rebuilds running

bool Active(const void* component) {
    // The void pointer must come from a const Component*, because an interface pointer into the
    // same object may hold another address. ActiveOn converts with dynamic_cast first; an item
    // that is no Component becomes null and is left out.
    const auto* c = static_cast<const Component*>(component);
    return c != nullptr && c->isActiveAndEnabled();
}

template <class I>
std::vector<I*> ActiveOn(const RectTransform& rect) {
    std::vector<I*> found;
    if (const SceneObject* object = rect.sceneObject()) {
        for (I* item : object->GetComponents<I>()) {
            if (Active(dynamic_cast<const Component*>(item))) {
                found.push_back(item);
            }
        }
    }
    return found;
}

std::vector<RectTransform*> ChildRects(const RectTransform& rect) {
    std::vector<RectTransform*> children;
    for (int i = 0; i < rect.childCount(); ++i) {
        if (auto* child = dynamic_cast<RectTransform*>(rect.GetChild(i))) {
            children.push_back(child);
        }
    }
    return children;
}

template <class F>
void PerformLayoutControl(RectTransform* rect, F&& action) {
    if (rect == nullptr) {
        return;
    }
    const auto controllers = ActiveOn<ILayoutController>(*rect);
    // The descent ends at a rect without an active controller, so controllers deeper down are not
    // reached from this root.
    if (controllers.empty()) {
        return;
    }
    for (ILayoutController* c : controllers) {
        if (dynamic_cast<ILayoutSelfController*>(c)) {
            action(*c);
        }
    }
    // Groups come second so that they divide the size the self controllers have just set.
    for (ILayoutController* c : controllers) {
        if (!dynamic_cast<ILayoutSelfController*>(c)) {
            action(*c);
        }
    }
    for (RectTransform* child : ChildRects(*rect)) {
        PerformLayoutControl(child, action);
    }
}

template <class F>
void PerformLayoutCalculation(RectTransform* rect, F&& action) {
    if (rect == nullptr) {
        return;
    }
    const auto elements = ActiveOn<ILayoutElement>(*rect);
    const SceneObject* object = rect->sceneObject();
    const bool isGroup = object && object->GetComponent<ILayoutGroup>() != nullptr;
    if (elements.empty() && !isGroup) {
        return;
    }
    // Children go first because a group's totals are built from the sizes its children report.
    for (RectTransform* child : ChildRects(*rect)) {
        PerformLayoutCalculation(child, action);
    }
    for (ILayoutElement* e : elements) {
        action(*e);
    }
}

bool HasActiveGroup(const RectTransform& rect) {
    return !ActiveOn<ILayoutGroup>(rect).empty();
}

}  // namespace

LayoutRebuilder::LayoutRebuilder(RectTransform* root) : root_(HandleOf(root)) {}

bool LayoutRebuilder::isRebuilding() {
    return rebuilding > 0;
}

void LayoutRebuilder::Reset() {
    for (auto& [id, rebuilder] : queued()) {
        CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(rebuilder.get());
    }
    queued().clear();
}

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (rect == nullptr || rect->IsDestroyed() || rect->sceneObject() == nullptr || rebuilding) {
        return;
    }
    RectTransform* layoutRoot = rect;
    // Climbs while each parent has an active group. With groups on A and B in A > B > C, marking C
    // queues A; if B has none, the climb stops at once and C stays the root.
    for (auto* parent = dynamic_cast<RectTransform*>(rect->parent()); parent;
         parent = dynamic_cast<RectTransform*>(parent->parent())) {
        if (!HasActiveGroup(*parent)) {
            break;
        }
        layoutRoot = parent;
    }
    // Nothing above or on this rect would react to a rebuild.
    if (layoutRoot == rect && ActiveOn<ILayoutController>(*rect).empty()) {
        return;
    }
    auto& map = queued();
    // Roots destroyed while queued never complete; forget them here.
    for (auto it = map.begin(); it != map.end();) {
        if (it->second->canvasElementOwner() == nullptr) {
            CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(it->second.get());
            it = map.erase(it);
        } else {
            ++it;
        }
    }
    // A new entry starts as a null pointer and is filled below; a root that is already queued
    // keeps its rebuilder.
    auto [it, added] = map.try_emplace(layoutRoot->GetInstanceID());
    if (added) {
        it->second = std::make_unique<LayoutRebuilder>(layoutRoot);
    }
    CanvasUpdateRegistry::TryRegisterCanvasElementForLayoutRebuild(it->second.get());
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* layoutRoot) {
    // Lives on the stack and bypasses the queue: it starts at exactly the given rect, without
    // climbing, and leaves a queued rebuild of that root in place.
    LayoutRebuilder rebuilder(layoutRoot);
    rebuilder.Rebuild(CanvasUpdate::Layout);
}

void LayoutRebuilder::Rebuild(CanvasUpdate executing) {
    RectTransform* root = root_.get();
    if (executing != CanvasUpdate::Layout || root == nullptr) {
        return;
    }
    // Lowers the count on scope exit, also when a layout callback throws; otherwise later marks
    // would be dropped for good.
    struct Depth {
        Depth() { ++rebuilding; }
        ~Depth() { --rebuilding; }
    } depth;
    PerformLayoutCalculation(root, [](ILayoutElement& e) { e.CalculateLayoutInputHorizontal(); });
    PerformLayoutControl(root, [](ILayoutController& c) { c.SetLayoutHorizontal(); });
    PerformLayoutCalculation(root, [](ILayoutElement& e) { e.CalculateLayoutInputVertical(); });
    PerformLayoutControl(root, [](ILayoutController& c) { c.SetLayoutVertical(); });
}

// The registry is done with this element once it completes: it leaves the map (and is freed).
void LayoutRebuilder::LayoutComplete() {
    if (RectTransform* root = root_.raw()) {
        auto& map = queued();
        auto it = map.find(root->GetInstanceID());
        // Erases the entry just when it holds this very rebuilder. The erase deletes this object,
        // so no member may be touched afterwards.
        if (it != map.end() && it->second.get() == this) {
            map.erase(it);
        }
    }
}

Transform* LayoutRebuilder::canvasElementTransform() const {
    return root_.get();
}

Object* LayoutRebuilder::canvasElementOwner() const {
    return root_.get();
}

}  // namespace engine
