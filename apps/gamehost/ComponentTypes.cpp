#include "apps/gamehost/ComponentTypes.h"

#include "host/patch/downloads/MultiFileDownloader.h"
#include "host/patch/groups/Carvosk.h"
#include "host/patch/groups/DownloadMgr.h"
#include "host/patch/prefs/MainGroupPrefsPanel.h"
#include "host/patch/prefs/OtherGroupPrefsPanel.h"
#include "host/patch/ui/FileRecordPanel.h"
#include "host/patch/updatebg/HotUpdateBgSwitcher.h"
#include "host/patch/version/ServerChooseMgr.h"
#include "host/patch/version/VersionMgr.h"
#include "host/render/CharacterLight.h"
#include "host/render/floortile/FloorTileRenderer.h"
#include "host/render/scene/DayNightCtrl.h"
#include "host/render/scene/LightMapMixer.h"
#include "host/sdk/AndroidSupportListener.h"
#include "host/sdk/ar/ARChecker.h"
#include "host/sdk/oss/OSSStarter.h"
#include "host/sdk/ar/ARHelper.h"
#include "host/sdk/capture/DRScreenShoter.h"
#include "host/sdk/capture/SnapshotMgr.h"
#include "host/sdk/capture/WebCam.h"
#include "host/present/movie/MovieComponentTypes.h"
#include "host/shell/timers/AsyncUtil.h"
#include "host/shell/physics2d/AutoRegisterPhysics2DItem.h"
#include "host/shell/scenes/CameraMgr.h"
#include "host/shell/debug/DebugMgr.h"
#include "host/shell/startup/GameMain.h"
#include "host/shell/scripthost/LuaScriptMgr.h"
#include "host/shell/paths/PathMgr.h"
#include "host/shell/physics2d/Physics2DItem.h"
#include "host/shell/physics2d/Physics2DMgr.h"
#include "host/shell/resources/ResourceMgr.h"
#include "host/shell/scenes/SceneOpMgr.h"
#include "host/shell/debug/ShowFps.h"
#include "host/shell/web/WWWLoader.h"
#include "host/ui/AdaptComponents.h"
#include "host/present/ParticleSystemEvent.h"
#include "host/present/bullets/BulletRotationMgr.h"
#include "host/present/effects/EffectMotion.h"
#include "host/present/maplayer/Billboards.h"
#include "host/present/maplayer/MapLayerCtrl.h"
#include "host/present/renderorder/RenderOrder.h"
#include "host/present/skeleton/SkeletonAnim.h"
#include "host/present/skeleton/SkeletonAnimUI.h"
#include "host/present/skeleton/SkeletonProfilerUI.h"
#include "host/present/puppet2d/Puppet2dChar.h"
#include "host/present/puppet2d/Puppet2dLightPosSetter.h"
#include "host/present/puppet2d/Puppet2dTextureReplacer.h"
#include "host/present/voice/LipSyncVoiceSource.h"
#include "host/present/voice/Puppet2dVoiceMouthInput.h"
#include "host/present/voice/VoiceWaveAnalyzer.h"
#include "host/present/DftCommonSignal.h"
#include "host/present/cameras/CameraBrainEventsHandler.h"
#include "host/present/cameras/DollyEndPointList.h"
#include "host/present/relays/DftAniEvent.h"
#include "host/present/relays/DftCommonSignalReceiver.h"
#include "host/present/timelinetools/TimelineToolTypes.h"
#include "host/ui/controls/ExtendedControls.h"
#include "host/ui/effects/EffectComponents.h"
#include "host/ui/marquee/ScrollText.h"
#include "host/ui/press/PressTriggers.h"
#include "host/ui/graphics/CustomGraphics.h"
#include "host/ui/mappointer/MapPointers.h"
#include "host/present/bonedriver/DriveModifiedBone.h"
#include "host/present/facial/FacialComponents.h"
#include "host/present/headaim/HeadAimIK.h"
#include "host/present/sitpose/SitPoseIK.h"
#include "host/ui/BlurOptimized.h"
#include "host/ui/CircleList.h"
#include "host/ui/EnhancelScrollView.h"
#include "host/ui/EventTriggerListener.h"
#include "host/ui/GlobalClickEventMgr.h"
#include "host/ui/LScrollRect.h"
#include "host/ui/PagedWidgets.h"
#include "host/ui/SplashPanel.h"
#include "host/ui/cellcarousel/FSView.h"
#include "host/ui/guide/GuideComponents.h"
#include "host/ui/gadgets/Gadgets.h"
#include "host/ui/input/InputWidgets.h"
#include "host/ui/popup/InfomationPopupView.h"
#include "host/ui/text/TextComponents.h"
#include "host/sdk/dramsel/DramselSdkCallback.h"
#include "host/sdk/vorrenta/VorrentaCallBackListerner.h"
#include "platform/android/DiskspaceUtil.h"
#include "platform/android/AndroidSystem.h"
#include "platform/android/Permission.h"
#include "platform/android/accountsdk/AccountSdkActivity.h"
#include <nlohmann/json.hpp>
#include "platform/android/Player.h"
#include "platform/android/devicetools/DeviceToolLibrary.h"
#include "platform/android/devicetools/PermissionUtilLibrary.h"
#include "platform/android/devicetools/VibrateLibrary.h"
#include "platform/android/download/DownloadLibrary.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/device/DeviceProfile.h"
#include "platform/device/Input.h"
#include "platform/middleware/ar/ArComponents.h"
#include "platform/middleware/media/SoundComponents.h"
#include "platform/middleware/model2d/Model2DComponents.h"
#include "platform/middleware/scrollview/ScrollPositionController.h"
#include "platform/middleware/skeleton/SkeletonRuntime.h"
#include "platform/middleware/timeline/PlayableDirector.h"
#include "platform/middleware/vcam/CameraBrain.h"
#include "platform/middleware/vcam/SmoothPath.h"
#include "platform/middleware/vcam/VirtualCamera.h"
#include "platform/render/Volume.h"
#include "platform/middleware/tween/Tween.h"
#include "platform/physics/MouseEvents.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Animator.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Terrain.h"
#include "platform/middleware/effects/EffectAnimation.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/sprites/SpriteRenderer.h"
#include "platform/render/Camera.h"
#include "platform/render/LODGroup.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/UiToolkit.h"

namespace gamehost {

void RegisterComponentTypes() {
    // Platform
    engine::Camera::Register();
    engine::LODGroup::Register();
    engine::Light::Register();
    engine::Animator::Register();
    engine::SkinnedMeshRenderer::Register();
    engine::ParticleSystem::Register();
    engine::RegisterSpriteRenderers();
    engine::MeshFilter::Register();
    middleware::scrollview::ScrollPositionController::Register();
    engine::UiToolkit::RegisterComponents();
    engine::Physics2D::RegisterComponents();
    middleware::ar::RegisterComponents();
    middleware::model2d::RegisterComponents();
    middleware::media::RegisterSoundComponents();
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
    BlurOptimized::Register();
    adapt_components::Register();
    EventTriggerListener::Register();
    GlobalClickEventMgr::Register();
    LScrollRect::Register();
    paged_widgets::RegisterComponents();
    input_widgets::RegisterComponents();
    // The carousels: elliptic, curve (with its items) and the cell carousel's parts.
    CircleList::Register();
    EnhancelScrollView::Register();
    EnhanceItem::Register();
    FSView::Register();
    FSCell::Register();
    FSScene::Register();
    // The marquee text, the press triggers, the extended controls and the skeletal-character
    // presence.
    ScrollText::Register();
    press_triggers::RegisterComponents();
    extended_controls::RegisterComponents();
    // The outline, gradient, adjuster, render-queue and stencil-mask effects.
    effect_components::Register();
    // The text effects, the guide overlay and the notice pop-up.
    text_effects::RegisterComponents();
    guide_overlay::RegisterComponents();
    InfomationPopupView::Register();
    gadgets::RegisterComponents();
    // The skeletal runtime's components and assets, then the skeletal characters.
    middleware::skeleton::RegisterRuntime();
    SkeletonAnim::Register();
    SkeletonAnimUI::Register();
    SkeletonProfilerUI::Register();
    // The custom graphics, hit filters and world-map pointers.
    custom_graphics::RegisterComponents();
    map_pointers::RegisterComponents();
    // The 3D character components and the facial expressions.
    bonedriver::RegisterComponents();
    headaim::RegisterComponents();
    sitpose::RegisterComponents();
    FacialExpression::RegisterComponents();
    // Presentation: shared sorting orders, bullets (the manager is added by the entry
    // component), the map layer and billboards, the effect components and the effect toolkit's
    // animation.
    RenderOrder::Register();
    BulletRotationMgr::Register();
    BulletRotation::Register();
    MapLayerCtrl::Register();
    RegisterBillboards();
    ParticleSystemEvent::Register();
    RegisterEffectComponents();
    middleware::effects::EffectAnimation::Register();
    engine::MeshRenderer::Register();
    // The movie components and the movie players' per-frame step.
    RegisterMovieComponentTypes();
    engine::ComponentRegistry::Register<GameMain>(GameMain::kTypeName);
    engine::ComponentRegistry::Register<DramselSdkCallback>("DramselSdkCallback");
    engine::ComponentRegistry::Register<VorrentaCallBackListerner>("VorrentaCallBackListerner");
    engine::ComponentRegistry::Register<LuaScriptMgr>("LuaScriptMgr");
    engine::ComponentRegistry::Register<VersionMgr>(VersionMgr::kTypeName);
    // The update system's instance, on an object of its own in the start scene; it adds one
    // per-group update component per resource group.
    DramSel::CarvoskRuntime::Carvosk::Register();
    DramSel::CarvoskRuntime::DownloadMgr::Register();
    // On the update road's templates: the preference panels, the record panel, and the update
    // screen's background switcher.
    DramSel::CarvoskRuntime::MainGroupPrefsPanel::Register();
    DramSel::CarvoskRuntime::OtherGroupPrefsPanel::Register();
    DramSel::CarvoskRuntime::FileRecordPanel::Register();
    HotUpdateBgSwitcher::Register();
    // Added by the entry component to its own object; registered so scripts can find them by name.
    engine::ComponentRegistry::Register<ServerChooseMgr>("ServerChooseMgr");
    engine::ComponentRegistry::Register<SceneOpMgr>("SceneOpMgr");
    engine::ComponentRegistry::Register<AndroidSupportListener>("AndroidSupportListener");
    engine::ComponentRegistry::Register<CameraMgr>("CameraMgr");
    Velmorant::DownloadTool::MultiFileDownloader::Register();
    // Added by the scripts to objects of the AR scene.
    engine::ComponentRegistry::Register<ARChecker>(ARChecker::kTypeName);
    engine::ComponentRegistry::Register<OSSStarter>(OSSStarter::kTypeName);
    engine::ComponentRegistry::Register<ARHelper>(ARHelper::kTypeName);
    // The deformable 2D characters and their voices, placed by bundle scenes and templates.
    Puppet2dChar::Register();
    Puppet2dLightPosSetter::Register();
    Puppet2dTextureReplacer::Register();
    VoiceWaveAnalyzer::Register();
    LipSyncVoiceSource::Register();
    middleware::model2d::MouthMovement::Puppet2dVoiceMouthInput::Register();
    // Placed by bundle scenes for the toon-shaded characters.
    KVRS::Rendering::CharacterLight::Register();
    // Placed by bundle scenes: the baked-lighting sets, the lightmap mixer's data, tiled floors
    // with their texture sets (a bundle asset type), and the terrains the lighting sets name.
    KVRS::Rendering::DayNightCtrl::Register();
    KVRS::Rendering::LightMapMixer::Register();
    KVRS::Rendering::FloorTileRenderer::Register();
    KVRS::Rendering::FloorTileTextureConfig::RegisterAssetType();
    engine::Terrain::Register();
    // Added by the scripts (the screenshot tool, the camera preview) or by scenes.
    DRTool::DRScreenShoter::Register();
    WebCam::Register();
    SnapshotMgr::Register();
    // Timelines, virtual cameras and volumes, and the presentation's tools on them (the
    // timeline tools also register their track and clip types with the timeline reader).
    engine::PlayableDirector::Register();
    engine::Volume::Register();
    middleware::vcam::VirtualCamera::Register();
    middleware::vcam::CameraBrain::Register();
    middleware::vcam::SmoothPath::Register();
    DftAniEvent::Register();
    DftCommonSignalReceiver::Register();
    DftCommonSignal::RegisterMarker();
    CameraBrainEventsHandler::Register();
    DollyEndPointList::Register();
    Tamber::Gameplay::Tools::RegisterTimelineToolTypes();
}

void RegisterJavaClasses() {
    // The account SDK behind the activity answers as the device file's script says; without
    // one, "Init" answers "Inited" to the entry object. Methods the script does not list are
    // the simulated system activity's.
    const std::string& script = engine::DeviceProfile::current().accountSdkScript;
    android::accountsdk::InstallScriptedActivity(
        script.empty() ? android::accountsdk::DemoAccountSdkScript("GameMain")
                       : android::accountsdk::ParseAccountSdkScript(nlohmann::json::parse(script),
                                                                    "device file"));
    const engine::AndroidAnswers& answers = engine::DeviceProfile::current().androidAnswers;
    android::RegisterAndroidSystem();
    android::SystemSettings system;
    system.packageName = answers.packageName;
    system.canScheduleExactAlarms = answers.canScheduleExactAlarms;
    android::SetSystemSettings(system);
    for (const std::string& permission : answers.grantedPermissions) {
        android::Permission::SetGranted(permission, true);
    }
    android::download::RegisterDownloadLibrary();
    android::devicetools::DeviceToolSettings tools;
    tools.permissionState = answers.permissionState;
    tools.canWriteSettings = answers.canWriteSettings;
    tools.albumSaveSucceeds = answers.albumSaveSucceeds;
    tools.recordingStarts = answers.recordingStarts;
    android::devicetools::DeviceToolLibrary::Register(tools);
    android::devicetools::VibrateSettings vibration;
    vibration.supported = answers.vibrationSupported;
    android::devicetools::RegisterVibrateLibrary(vibration);
    android::devicetools::RegisterPermissionUtil();
    android::RegisterDiskspaceUtil(engine::DeviceProfile::current().persistentDataPath);
}

void InstallFrameSystems() {
    engine::Input::InstallInFrameLoop();
    engine::UiToolkit::InstallFrameSystems();
    engine::Physics2D::InstallInFrameLoop();
    engine::MouseEvents::InstallInFrameLoop();
    middleware::tween::Tween::Install();
    engine::InstallTimelineStep();
    middleware::vcam::InstallCameraBrainStep();
}

}  // namespace gamehost
