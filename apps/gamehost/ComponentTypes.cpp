#include "apps/gamehost/ComponentTypes.h"

#include "host/shell/AsyncUtil.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/render/Camera.h"

namespace gamehost {

void RegisterComponentTypes() {
    engine::Camera::Register();
    engine::ComponentRegistry::Register<AsyncUtil>("AsyncUtil");
}

}  // namespace gamehost
