// A reusable view-cone test: which of a list of scene objects lie nearer than a distance and
// within an angle around the forward direction of a root object.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/core/Vector3.h"

namespace KVRS::Rendering {

class TransformFilter {
public:
    TransformFilter() = default;

    // Stores the four values; a result array shorter than the list is replaced by a new one of
    // the list's length (all false).
    void Init(engine::Handle<engine::Transform> root,
              std::vector<engine::Handle<engine::Transform>> transforms, float distance,
              float angle);
    // None before Init; otherwise one flag per transform of the list, in the result array
    // itself (entries past the list keep older values). NullReferenceError when the root or a
    // transform of the list is missing.
    std::shared_ptr<std::vector<bool>> Execute();
    // False for an index outside the result array.
    bool IsFocus(int32_t index) const;
    // True when the target is strictly nearer than distance and strictly inside the cone of
    // the angle (degrees) around forward; a target at center never is.
    static bool IsFocus(const engine::Vector3& center, const engine::Vector3& forward,
                        const engine::Vector3& targetPos, float distance, float angle);
    // Forgets the list, root and limits; keeps the result array for reuse.
    void Dispose();

    std::shared_ptr<std::vector<bool>> m_VisibleArray = std::make_shared<std::vector<bool>>();
    std::vector<engine::Handle<engine::Transform>> m_Transforms;
    engine::Handle<engine::Transform> m_Root;
    float m_Distance = 0.0f;
    float m_Angle = 0.0f;  // degrees
    bool m_Initialized = false;
};

}  // namespace KVRS::Rendering
