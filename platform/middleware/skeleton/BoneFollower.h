// Puts its object on a bone of a skeleton component after animation: the bone's world position
// and rotation (in the skeleton object's space) become the object's. BoneFollower follows a
// world skeleton, BoneFollowerGraphic a UI one.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/middleware/skeleton/SkeletonAnimation.h"
#include "platform/middleware/skeleton/SkeletonGraphic.h"

namespace middleware::skeleton {

class BoneFollowerBase : public engine::Component {
public:
    std::string boneName;
    // Binds to a skeleton component and a bone; false when the component has no such bone.
    bool SetBone(SkeletonRenderer* skeleton, const std::string& bone);
    SkeletonRenderer* skeletonRenderer() const { return skeleton_.get(); }
    // Moves the object onto the bone now.
    void Follow();

protected:
    void LateUpdate() override { Follow(); }

private:
    engine::Handle<SkeletonRenderer> skeleton_;
};

class BoneFollower : public BoneFollowerBase {
public:
    static constexpr const char* kTypeName = "BoneFollower";
    static void Register();
};

class BoneFollowerGraphic : public BoneFollowerBase {
public:
    static constexpr const char* kTypeName = "BoneFollowerGraphic";
    static void Register();
};

}  // namespace middleware::skeleton
