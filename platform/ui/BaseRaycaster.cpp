/*
 * Lists raycasters in a shared registry while they are enabled and hands that list out by value.
 */
#include "platform/ui/BaseRaycaster.h"

#include "platform/ui/UiRegistry.h"

namespace engine {

std::vector<BaseRaycaster*> BaseRaycaster::All() {
    return ui_detail::Enabled<BaseRaycaster>().items();
}

void BaseRaycaster::OnEnable() {
    ui_detail::Enabled<BaseRaycaster>().Add(this);
}

void BaseRaycaster::OnDisable() {
    ui_detail::Enabled<BaseRaycaster>().Remove(this);
}

}  // namespace engine
