/*
 * Places an object on a skeleton's bone. SetBone stores a handle to the component and the bone's
 * name, and Follow, run from LateUpdate, looks the bone up by that name again on each call, then
 * carries its skeleton-space pose through the skeleton object's transform.
 */
#include "platform/middleware/skeleton/BoneFollower.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Transform.h"

namespace middleware::skeleton {

void BoneFollower::Register() {
    engine::ComponentRegistry::Register<BoneFollower>(kTypeName);
}

void BoneFollowerGraphic::Register() {
    engine::ComponentRegistry::Register<BoneFollowerGraphic>(kTypeName);
}

bool BoneFollowerBase::SetBone(SkeletonRenderer* skeleton, const std::string& bone) {
    skeleton_ = engine::HandleOf(skeleton);
    boneName = bone;
    // The binding above is kept even when this is false, so Follow starts working once the
    // skeleton exists and has the bone.
    return skeleton != nullptr && skeleton->skeleton() != nullptr &&
           skeleton->skeleton()->FindBone(bone) != nullptr;
}

void BoneFollowerBase::Follow() {
    SkeletonRenderer* renderer = skeleton_.get();
    if (renderer == nullptr || renderer->skeleton() == nullptr || transform() == nullptr) {
        return;
    }
    const Bone* bone = renderer->skeleton()->FindBone(boneName);
    engine::Transform* space = renderer->transform();
    if (bone == nullptr || space == nullptr) {
        return;
    }
    // Skeleton poses are flat, so z is 0 before the conversion.
    transform()->set_position(space->TransformPoint({bone->worldX(), bone->worldY(), 0.0f}));
    transform()->set_rotation(space->rotation() *
                              engine::Quaternion::Euler(0.0f, 0.0f, bone->worldRotationX()));
}

}  // namespace middleware::skeleton
