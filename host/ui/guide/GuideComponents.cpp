/*
 * Leaves it to each type's Register to enter it in the component registry under its kTypeName.
 */
#include "host/ui/guide/GuideComponents.h"

#include "host/ui/guide/GuideFollowTarget.h"
#include "host/ui/guide/GuideManager.h"

namespace guide_overlay {

void RegisterComponents() {
    GuideFollowTarget::Register();
    GuideManager::Register();
}

}  // namespace guide_overlay
