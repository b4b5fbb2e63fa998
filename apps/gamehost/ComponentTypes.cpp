#include "apps/gamehost/ComponentTypes.h"

#include "host/shell/AsyncUtil.h"
#include "host/shell/DebugMgr.h"
#include "host/shell/ShowFps.h"
#include "host/ui/SplashPanel.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/device/Input.h"
#include "platform/middleware/tween/Tween.h"
#include "platform/render/Camera.h"
#include "platform/render/LODGroup.h"
#include "platform/ui/UiToolkit.h"

namespace gamehost {

void RegisterComponentTypes() {
    // Platform
    engine::Camera::Register();
    engine::LODGroup::Register();
    engine::UiToolkit::RegisterComponents();
    // Host
    engine::ComponentRegistry::Register<AsyncUtil>("AsyncUtil");
    DebugMgr::Register();
    ShowFps::Register();
    SplashPanel::Register();
}

void InstallFrameSystems() {
    engine::Input::InstallInFrameLoop();
    engine::UiToolkit::InstallFrameSystems();
    middleware::tween::Tween::Install();
}

}  // namespace gamehost
