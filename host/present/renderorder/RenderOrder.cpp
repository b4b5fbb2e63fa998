/*
 * Collects the renderers below one scene object and gives them shared sorting orders while the
 * component is enabled. Awake builds the list, OnEnable registers its renderers with the single
 * RenderOrderMgr, and OnDisable gives the registrations back. The list has to be built before the
 * first registration, because it is sorted by authored orders and registering shifts those.
 * ChangeLayer moves held registrations to another band, and registered_ tells it whether there are
 * any.
 */
#include "host/present/renderorder/RenderOrder.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"

void RenderOrder::Register() {
    engine::ComponentRegistry::Register<RenderOrder>(kTypeName);
}

namespace {

// Active below `root`: the object and every object between it and `root` have their own flag
// set. The root's own state is left out, because the engine wakes a component of an object
// being activated before the flags of the objects below it are brought up to date.
bool ActiveBelow(const engine::SceneObject* object, const engine::SceneObject* root) {
    for (; object != nullptr && object != root; object = object->parent()) {
        if (!object->activeSelf()) {
            return false;
        }
    }
    return true;
}

template <class T>
std::vector<T*> ActiveInSubtree(engine::SceneObject* root) {
    std::vector<T*> found = root->GetComponentsInChildren<T>(true);
    found.erase(std::remove_if(found.begin(), found.end(),
                               [root](T* component) {
                                   return !ActiveBelow(component->sceneObject(), root);
                               }),
                found.end());
    return found;
}

}  // namespace

void RenderOrder::InitChildRenderer() {
    // A filled list is kept; an empty one, from a subtree without renderers, is searched again on
    // the next call.
    if (!_renderers.empty()) {
        return;
    }
    engine::SceneObject* root = sceneObject();
    if (root == nullptr) {
        return;
    }
    std::vector<engine::Renderer*> found = ActiveInSubtree<engine::Renderer>(root);
    for (RenderOrder* nested : ActiveInSubtree<RenderOrder>(root)) {
        // The search covers the root itself, so this component is among the results; without the
        // skip it would strike out all its own renderers.
        if (nested == this) {
            continue;
        }
        for (engine::Renderer* inner : ActiveInSubtree<engine::Renderer>(nested->sceneObject())) {
            found.erase(std::remove(found.begin(), found.end(), inner), found.end());
        }
    }
    // Registration follows this order, and each new key takes the next number. With a fresh TOP
    // band and two different keys, authored orders 0 and 5 receive 100 and 101 and end up as 100
    // and 106. Equal orders stay as the search found them.
    std::stable_sort(found.begin(), found.end(),
                     [](const engine::Renderer* a, const engine::Renderer* b) {
                         return SortRenderer(*a, *b) < 0;
                     });
    for (engine::Renderer* renderer : found) {
        _renderers.push_back(engine::HandleOf(renderer));
    }
}

void RenderOrder::AddRenderer() {
    RenderOrderMgr* manager = RenderOrderMgr::GetInstance();
    for (const auto& renderer : _renderers) {
        // AddRender throws on null, so a handle that yields no renderer is skipped.
        if (renderer.get() != nullptr) {
            manager->AddRender(renderer.get(), layer);
        }
    }
}

void RenderOrder::RemoveRenderer() {
    RenderOrderMgr* manager = RenderOrderMgr::GetInstance();
    for (const auto& renderer : _renderers) {
        if (renderer.get() != nullptr) {
            manager->RemoveRender(renderer.get());
        }
    }
}

void RenderOrder::ChangeLayer(RenderOrderMgr::RENDER_LAYER value) {
    if (value == layer) {
        return;
    }
    layer = value;
    // Renderers of a disabled component hold no registrations: giving them back would lower
    // other holders' counters and shift orders that were never shifted.
    if (!registered_) {
        return;
    }
    // Giving back comes first: AddRender looks at the band just for a key without a group, so a
    // group still held would keep its old band.
    RemoveRenderer();
    AddRenderer();
}

int32_t RenderOrder::SortRenderer(const engine::Renderer& a, const engine::Renderer& b) {
    return a.sortingOrder() < b.sortingOrder() ? -1 : (a.sortingOrder() > b.sortingOrder() ? 1 : 0);
}

void RenderOrder::Awake() {
    InitChildRenderer();
}

void RenderOrder::OnEnable() {
    registered_ = true;
    AddRenderer();
}

void RenderOrder::OnDisable() {
    registered_ = false;
    RemoveRenderer();
}

void RenderOrder::OnDestroy() {
    // RemoveRenderer walks this list, so registrations have to be given back before it is cleared.
    _renderers.clear();
    _renderers.shrink_to_fit();
}

void RenderOrder::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw engine::ArgumentError("RenderOrder: fields must be a JSON object");
    }
    auto it = fields.find("layer");
    if (it == fields.end()) {
        return;
    }
    // Checked before the cast, so that the stored value names one of the three bands. A number
    // written as 1.0 is refused as well, since it is parsed as floating point.
    if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 2) {
        throw engine::ArgumentError("RenderOrder: \"layer\" must be 0, 1 or 2");
    }
    layer = static_cast<RenderOrderMgr::RENDER_LAYER>(it->get<int64_t>());
}

nlohmann::json RenderOrder::SaveFields() const {
    return {{"layer", static_cast<int32_t>(layer)}};
}
