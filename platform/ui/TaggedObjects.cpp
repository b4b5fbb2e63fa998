/*
 * Both lookups run one recursive search over the loaded scenes and differ only in whether it stops
 * at the first match. The results are plain pointers that own nothing, so a caller must not keep
 * them past the life of the objects.
 */
#include "platform/ui/TaggedObjects.h"

#include <memory>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace engine {
namespace {

// Stops at the first match when `first` is set.
bool Collect(SceneObject& object, std::string_view tag, bool first,
             std::vector<SceneObject*>& found) {
    // An inactive object cuts off its whole branch, since nothing below it can be active in the
    // hierarchy.
    if (!object.activeInHierarchy()) {
        return false;
    }
    if (object.CompareTag(tag)) {
        found.push_back(&object);
        if (first) {
            return true;
        }
    }
    for (const auto& child : object.children()) {
        // True travels up through each level of the recursion, so one match ends the whole walk. A
        // full collection gets false throughout and visits every active object.
        if (Collect(*child, tag, first, found)) {
            return true;
        }
    }
    return false;
}

std::vector<SceneObject*> Search(std::string_view tag, bool first) {
    std::vector<std::shared_ptr<Scene>> scenes;
    for (int i = 0; i < SceneManager::sceneCount(); ++i) {
        scenes.push_back(SceneManager::GetSceneAt(i));
    }
    scenes.push_back(SceneManager::persistentScene());
    std::vector<SceneObject*> found;
    for (const auto& scene : scenes) {
        if (!scene) {
            continue;
        }
        for (SceneObject* root : scene->GetRootObjects()) {
            if (Collect(*root, tag, first, found)) {
                return found;
            }
        }
    }
    return found;
}

}  // namespace

SceneObject* TaggedObjects::FindWithTag(std::string_view tag) {
    const auto found = Search(tag, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<SceneObject*> TaggedObjects::FindAllWithTag(std::string_view tag) {
    return Search(tag, false);
}

}  // namespace engine
