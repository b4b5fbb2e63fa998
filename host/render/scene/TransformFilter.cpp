/*
 * Flags which of a list of transforms lie inside a view cone of limited length. Init stores the
 * inputs and makes room for the flags, Execute reads the root's pose once and rewrites one flag
 * per transform, and the index lookup answers from whatever the last run left. The flag array is
 * shared with callers of Execute, so a pointer they hold shows later runs too, until Init swaps in
 * a longer array.
 */
#include "host/render/scene/TransformFilter.h"

#include <cmath>

#include "platform/core/Errors.h"

namespace KVRS::Rendering {

void TransformFilter::Init(engine::Handle<engine::Transform> root,
                           std::vector<engine::Handle<engine::Transform>> transforms,
                           float distance, float angle) {
    m_Root = std::move(root);
    m_Transforms = std::move(transforms);
    m_Distance = distance;
    m_Angle = angle;
    // Grows but never shrinks: a list of 3 after one of 10 keeps all 10 entries.
    if (m_VisibleArray->size() < m_Transforms.size()) {
        m_VisibleArray = std::make_shared<std::vector<bool>>(m_Transforms.size(), false);
    }
    m_Initialized = true;
}

std::shared_ptr<std::vector<bool>> TransformFilter::Execute() {
    if (!m_Initialized) {
        return nullptr;
    }
    engine::Transform* root = m_Root.get();
    if (root == nullptr) {
        throw engine::NullReferenceError();
    }
    const engine::Vector3 center = root->position();
    const engine::Vector3 forward = root->forward();
    std::vector<bool>& flags = *m_VisibleArray;
    for (size_t i = 0; i < m_Transforms.size(); ++i) {
        engine::Transform* target = m_Transforms[i].get();
        if (target == nullptr) {
            throw engine::NullReferenceError();
        }
        flags[i] = IsFocus(center, forward, target->position(), m_Distance, m_Angle);
    }
    return m_VisibleArray;
}

bool TransformFilter::IsFocus(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_VisibleArray->size()) {
        return false;
    }
    return (*m_VisibleArray)[static_cast<size_t>(index)];
}

bool TransformFilter::IsFocus(const engine::Vector3& center, const engine::Vector3& forward,
                              const engine::Vector3& targetPos, float distance, float angle) {
    const float dx = targetPos.x - center.x;
    const float dy = targetPos.y - center.y;
    const float dz = targetPos.z - center.z;
    const float len = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The angle is the cone's full opening, so half of it bounds the deviation from forward: 60
    // degrees gives cos 30, about 0.866. The comparison needs a forward vector of unit length.
    const auto c = static_cast<float>(std::cos(static_cast<double>(angle * 0.5f * 0.017453292f)));
    // len 0 divides to NaN, which fails the comparison.
    const float dot = forward.x * (dx / len) + forward.y * (dy / len) + forward.z * (dz / len);
    return dot > c && len < distance;
}

void TransformFilter::Dispose() {
    m_Transforms.clear();
    m_Root.reset();
    m_Distance = 0.0f;
    m_Angle = 0.0f;
    m_Initialized = false;
}

}  // namespace KVRS::Rendering
