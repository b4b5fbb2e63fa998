// Finding interface roots by tag ("OverlayCanvas" and the like) in the loaded scenes: active
// objects only, scenes in load order and the scene kept across loads last, each depth-first.
#pragma once

#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

class TaggedObjects {
public:
    // The first active object with the tag, or null.
    static SceneObject* FindWithTag(std::string_view tag);
    static std::vector<SceneObject*> FindAllWithTag(std::string_view tag);
};

}  // namespace engine
