/*
 * Hands out node copies from a last-in, first-out stack of free ones and instantiates the template
 * only when no living copy is left there. ReturnItem hides a copy and pushes it; Pop takes one
 * off, and Revive undoes the hiding through the same layout element test, so the two must change
 * together. The stack holds handles, so nodes destroyed elsewhere are skipped.
 */
#include "host/ui/LScrollItemPool.h"

#include <algorithm>

#include "platform/core/Errors.h"
#include "platform/core/Transform.h"
#include "platform/ui/LayoutElement.h"

using engine::Handle;
using engine::LayoutElement;
using engine::SceneObject;

namespace {

const engine::Vector3 kParked(10000.0f, 10000.0f, 0.0f);

}  // namespace

LScrollItemPool::LScrollItemPool(SceneObject* templateItem) : template_(engine::HandleOf(templateItem)) {}

SceneObject* LScrollItemPool::Pop() {
    while (!stack_.empty()) {
        Handle<SceneObject> item = std::move(stack_.back());
        stack_.pop_back();
        // A copy destroyed while free is forgotten.
        if (SceneObject* go = item.get()) {
            return go;
        }
    }
    return nullptr;
}

void LScrollItemPool::Revive(SceneObject& item) {
    if (auto* element = item.GetComponent<LayoutElement>()) {
        element->set_ignoreLayout(false);
        item.transform()->set_localPosition(engine::Vector3::zero);
    } else {
        item.SetActive(true);
    }
    item.set_name(DefaultIndex);
}

bool LScrollItemPool::GetItem(SceneObject*& go) {
    if (SceneObject* item = Pop()) {
        Revive(*item);
        go = item;
        return false;
    }
    SceneObject* original = template_.get();
    if (original == nullptr) {
        throw engine::NullReferenceError("the item template of the pool is missing");
    }
    auto copy = SceneObject::Instantiate(*original);
    SceneObject::DontDestroyOnLoad(copy.get());
    copy->SetActive(true);
    copy->set_name(DefaultIndex);
    go = copy.get();
    return true;
}

void LScrollItemPool::ReturnItem(SceneObject* go) {
    // The search keeps a copy from lying on the stack twice, which would hand one node to two
    // callers.
    if (!engine::Object::IsAlive(go) ||
        std::any_of(stack_.begin(), stack_.end(),
                    [go](const Handle<SceneObject>& item) { return item.raw() == go; })) {
        return;
    }
    go->set_name(DefaultIndex);
    if (auto* element = go->GetComponent<LayoutElement>()) {
        element->set_ignoreLayout(true);
        go->transform()->set_localPosition(kParked);
    } else {
        go->SetActive(false);
    }
    stack_.push_back(engine::HandleOf(go));
}

void LScrollItemPool::Clear() {
    // Pop has already taken the copy off the stack, so the loop ends no matter when the
    // destruction takes effect.
    while (SceneObject* go = Pop()) {
        engine::Object::Destroy(go);
    }
}

// Copies come out top first and Load pushes them in that order: A, B with B on top is saved as B,
// A, so after Load A is handed out first.
std::vector<SceneObject*> LScrollItemPool::Save() {
    std::vector<SceneObject*> items;
    while (SceneObject* go = Pop()) {
        Revive(*go);
        go->transform()->SetParent(nullptr);
        items.push_back(go);
    }
    return items;
}

void LScrollItemPool::Load(const std::vector<SceneObject*>& items) {
    for (SceneObject* go : items) {
        ReturnItem(go);
    }
}
