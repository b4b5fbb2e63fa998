// The free copies of a list's item template. A copy that leaves the list stays where it is when
// it carries a layout element (ignored by the layout, parked at (10000, 10000, 0)) and is
// deactivated otherwise; a free copy is named "-1", the name of a copy that shows no record.
// New copies are made at the root and kept across scene loads. Main thread only.
#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

class LScrollItemPool {
public:
    static constexpr const char* DefaultIndex = "-1";

    explicit LScrollItemPool(engine::SceneObject* templateItem);

    // A free copy, or a new one (then true). Throws NullReferenceError when a new copy is due and
    // the template is missing.
    bool GetItem(engine::SceneObject*& go);
    // Nothing for a copy already free (or none).
    void ReturnItem(engine::SceneObject* go);
    // Destroys every free copy.
    void Clear();
    // Takes every free copy out (as GetItem does), detached from its parent.
    std::vector<engine::SceneObject*> Save();
    // Returns each copy to the pool.
    void Load(const std::vector<engine::SceneObject*>& items);

    engine::SceneObject* templateItem() const { return template_.get(); }
    size_t count() const { return stack_.size(); }

private:
    engine::SceneObject* Pop();
    static void Revive(engine::SceneObject& item);

    engine::Handle<engine::SceneObject> template_;
    std::vector<engine::Handle<engine::SceneObject>> stack_;
};
