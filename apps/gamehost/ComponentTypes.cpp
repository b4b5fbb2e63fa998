#include "apps/gamehost/ComponentTypes.h"

#include "host/net/ServerChooseMgr.h"
#include "host/net/VersionMgr.h"
#include "host/sdk/AndroidSupportListener.h"
#include "host/shell/AsyncUtil.h"
#include "host/shell/AutoRegisterPhysics2DItem.h"
#include "host/shell/CameraMgr.h"
#include "host/shell/DebugMgr.h"
#include "host/shell/GameMain.h"
#include "host/shell/LuaScriptMgr.h"
#include "host/shell/PathMgr.h"
#include "host/shell/Physics2DItem.h"
#include "host/shell/Physics2DMgr.h"
#include "host/shell/ResourceMgr.h"
#include "host/shell/SceneOpMgr.h"
#include "host/shell/ShowFps.h"
#include "host/shell/WWWLoader.h"
#include "host/ui/EventTriggerListener.h"
#include "host/ui/GlobalClickEventMgr.h"
#include "host/ui/SplashPanel.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/device/Input.h"
#include "platform/middleware/tween/Tween.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LODGroup.h"
#include "platform/ui/UiToolkit.h"

namespace gamehost {

void RegisterComponentTypes() {
    // Platform
    engine::Camera::Register();
    engine::LODGroup::Register();
    engine::UiToolkit::RegisterComponents();
    engine::Physics2D::RegisterComponents();
    // Host
    engine::ComponentRegistry::Register<AsyncUtil>("AsyncUtil");
    engine::ComponentRegistry::Register<PathMgr>("PathMgr");
    engine::ComponentRegistry::Register<ResourceMgr>("ResourceMgr");
    DebugMgr::Register();
    ShowFps::Register();
    engine::ComponentRegistry::Register<Physics2DMgr>("Physics2DMgr");
    engine::ComponentRegistry::Register<Physics2DItem>("Physics2DItem");
    engine::ComponentRegistry::Register<AutoRegisterPhysics2DItem>("AutoRegisterPhysics2DItem");
    WWWLoader::Register();
    SplashPanel::Register();
    EventTriggerListener::Register();
    GlobalClickEventMgr::Register();
    engine::ComponentRegistry::Register<GameMain>(GameMain::kTypeName);
    engine::ComponentRegistry::Register<LuaScriptMgr>("LuaScriptMgr");
    engine::ComponentRegistry::Register<VersionMgr>(VersionMgr::kTypeName);
    // Added by the entry component to its own object; registered so scripts can find them by name.
    engine::ComponentRegistry::Register<ServerChooseMgr>("ServerChooseMgr");
    engine::ComponentRegistry::Register<SceneOpMgr>("SceneOpMgr");
    engine::ComponentRegistry::Register<AndroidSupportListener>("AndroidSupportListener");
    engine::ComponentRegistry::Register<CameraMgr>("CameraMgr");
}

void InstallFrameSystems() {
    engine::Input::InstallInFrameLoop();
    engine::UiToolkit::InstallFrameSystems();
    engine::Physics2D::InstallInFrameLoop();
    middleware::tween::Tween::Install();
}

}  // namespace gamehost
