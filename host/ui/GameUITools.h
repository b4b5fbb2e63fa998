// The child-path index and look-ups of host-side views, and the default interface font.
#pragma once

#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace engine {
class Font;
}

class GameUITools {
public:
    // The path ("/a", "/a/b", ...) of every descendant of go (not go itself), shortest first;
    // paths of equal length keep their depth-first order.
    static std::vector<std::string> GetAllFindNames(engine::SceneObject* go);
    // Appends the paths below go to names, depth first, parents before children; unless isSelf,
    // go's own path (prefix, "/" and its name) comes first. A path already listed is skipped.
    static void GetFindNames(std::vector<std::string>& names, engine::SceneObject* go,
                             std::string prefix, bool isSelf);
    // 1 when x is longer than y, -1 when shorter, 0 when of equal length.
    static int OnSortFindName(const std::string& x, const std::string& y);
    // Splits name at every "|"; the first path of names (in index order) that ends with "/" and
    // the last piece and contains every piece is looked up below tag. None when no path
    // matches or the matching path is shorter than 3 characters.
    static engine::SceneObject* FindByName(engine::SceneObject* tag,
                                           const std::vector<std::string>& names,
                                           const std::string& name);
    // The descendant of tag at the relative path name ("/"-separated), or none.
    static engine::SceneObject* FindChild(engine::SceneObject* tag, const std::string& name);
    // That descendant's component T, added when it has none; none without the descendant.
    template <class T>
    static T* FindChild(engine::SceneObject* tag, const std::string& name) {
        engine::SceneObject* child = FindChild(tag, name);
        return child == nullptr ? nullptr : GetOrAdd<T>(child);
    }
    // Places go under parent keeping its world placement, then gives it parent's local scale.
    static void AddChild(engine::SceneObject* parent, engine::SceneObject* go);

    // The first live font named "Arial", remembered once found; none while there is none.
    static engine::Font* font();

    template <class T>
    static T* GetOrAdd(engine::SceneObject* object) {
        T* component = object->GetComponent<T>();
        return component != nullptr ? component : object->AddComponent<T>();
    }
};
