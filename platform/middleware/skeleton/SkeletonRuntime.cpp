/*
 * Gathers the separate registration functions of components and asset types into one call, so a
 * new skeletal component needs its own line here to be registered with them.
 */
#include "platform/middleware/skeleton/SkeletonRuntime.h"

#include "platform/middleware/skeleton/BoneFollower.h"
#include "platform/middleware/skeleton/SkeletonAnimation.h"
#include "platform/middleware/skeleton/SkeletonDataAsset.h"
#include "platform/middleware/skeleton/SkeletonGraphic.h"

namespace middleware::skeleton {

void RegisterRuntime() {
    SkeletonAnimation::Register();
    SkeletonGraphic::Register();
    BoneFollower::Register();
    BoneFollowerGraphic::Register();
    RegisterSkeletonAssetTypes();
}

}  // namespace middleware::skeleton
