/*
 * Describes, as one constant table of steps, what goes into the Lua global tree: module tables,
 * wrapped classes, callback constructors, and classes bound on first need. Small helpers each
 * build one kind of step, and BindPass hands out the finished table as a read-only view, so
 * nothing is registered here. Position carries the meaning: an open step makes its table current,
 * the following steps fill it, and a close step returns to the enclosing table. The preload
 * section comes after the globals are closed and therefore names its classes by full dotted path.
 */
#include "host/binding/registry/BindPass.h"

#include "host/binding/CallbackConstructors.h"
#include "host/binding/registry/LuaBinder.h"
#include "host/bindings/StubWrap.h"
#include "host/bindings/lazy/LazyClassWraps.h"
#include "host/bindings/packages/PackageWraps.h"
#include "platform/core/Animation.h"
#include "platform/core/PlayableDirector.h"
#include "platform/core/Version.h"
#include "platform/middleware/btree/BehaviourTree.h"
#include "platform/middleware/btree/BlackboardVariable.h"
#include "platform/middleware/btree/EventData.h"
#include "platform/middleware/btree/GraphOwner.h"
#include "platform/middleware/media/BeatSyncInfo.h"
#include "platform/middleware/media/CueLinkInfo.h"
#include "platform/middleware/media/MovieEventPoint.h"
#include "platform/middleware/media/MovieInfo.h"
#include "platform/middleware/media/MovieMaterial.h"
#include "platform/middleware/media/SequenceEventInfo.h"
#include "platform/middleware/model2d/DynamicDrawableData.h"
#include "platform/middleware/model2d/Model2D.h"
#include "platform/middleware/skeleton/AnimationState.h"
#include "platform/middleware/skeleton/MeshGeneratorBuffers.h"
#include "platform/middleware/skeleton/SkeletonAnimation.h"
#include "platform/middleware/skeleton/SkeletonEvent.h"
#include "platform/middleware/skeleton/SkeletonGraphic.h"
#include "platform/middleware/skeleton/SkeletonRenderer.h"
#include "platform/middleware/skeleton/SkeletonRendererInstruction.h"
#include "platform/middleware/skeleton/TrackEntry.h"
#include "platform/middleware/tween/Tween.h"
#include "platform/middleware/tween/TweenDescriptor.h"
#include "platform/middleware/tween/TweenEvent.h"
#include "platform/middleware/vcam/CameraComponent.h"
#include "platform/middleware/vcam/FreeLookCamera.h"
#include "platform/middleware/vcam/VirtualCamera.h"
#include "platform/middleware/vcam/VirtualCameraBase.h"
#include "platform/physics/Colliders3D.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/SkinWeights.h"

namespace {

using Kind = BindStep::Kind;
using C = CallbackConstructors;
using bindings::StubWrap;
using engine::Object;
namespace sk = middleware::skeleton;
namespace vc = middleware::vcam;
namespace md = middleware::media;
namespace bt = middleware::btree;

// Starts a table inside the one open at that point, so a script path is the chain of open names
// plus the entry's own. Open("middleware"), Open("skeleton"), Open("AnimationState") and then the
// constructor TrackEntryDelegate give middleware.skeleton.AnimationState.TrackEntryDelegate. A
// class name can be opened too: SkeletonRenderer is first wrapped and then opened under the same
// name to take the callback types nested in it. Keep the wrap before the open when adding such a
// group, as the other wrapped classes here do. Each open step needs its own close step.
constexpr BindStep Open(const char* name) {
    return {Kind::OpenModule, name};
}
// The outermost table has no name, so this step shares the kind of a named open and is told apart
// by the null pointer alone; code that walks the table has to test the name before using it as a
// string. It must stay the first step, because everything up to its matching close is placed
// relative to it. That close is the one just before BeginPreload. By this nesting, Action_int sits
// two levels deep, in System within the globals, and EventAction three levels deep, in Events
// within engine within the globals.
constexpr BindStep Globals() {
    return {Kind::OpenModule, nullptr};
}
// Ends the innermost open table. The step carries no name, so the pairing rests on order alone,
// and the trailing remarks such as "skeleton" or "media" in the table are labels for the reader
// that nothing checks. Leaving out the close after OnNavMeshPreUpdate would put InputField at
// engine.NavMesh.InputField and shift everything behind it one level deeper. One close too many
// would end engine early and move its remaining groups up into the globals. When adding or
// removing a group, change its open and close together; the compiler accepts an unbalanced table.
constexpr BindStep Close() {
    return {Kind::CloseModule};
}
// Adds a class or enum to the current table by storing the function that registers it. The step
// has no name of its own, because the name belongs to the registering function: StubWrap takes it
// as a string template argument, and it may differ from the C++ type, as with "Event" for
// SkeletonEvent. Each combination of name and type is a separate instantiation with its own
// Register address. The function receives the Lua state only when the step is carried out, and its
// place between open and close steps decides which namespace the class lands in.
constexpr BindStep Wrap(void (*reg)(engine::LuaState&)) {
    return {Kind::Register, nullptr, reg};
}
// Adds a callback type's constructor under a short name in the current table: "Action_int" inside
// System is reached as System.Action_int. The name need only be unique within its table, so
// TakeCallback can appear under both WebCam and DRTool.DRScreenShoter with different functions.
// Those functions are generated from the callback row list, so a step naming a type without a row
// does not compile. The reverse is not checked: a new row brings no step with it, and one has to
// be added here. Name and function are also paired by hand, since all constructors share one
// signature.
constexpr BindStep Ctor(const char* name, lua_CFunction constructor) {
    return {Kind::Constructor, name, nullptr, constructor};
}
// Describes a class that is bound on first need: its full dotted name, the Lua function that opens
// it, and a function that yields its bound type. The full name is needed because no module is open
// in this section, and it also keeps engine.AnimationState apart from
// middleware.skeleton.AnimationState. The type is stored as a function address and not as a
// reference, so building the table does not call BoundTypeOf. The three arguments must name the
// same class; openers share one signature and type functions another, so a mixed-up pair would
// still compile.
constexpr BindStep Lazy(const char* name, lua_CFunction opener, engine::BoundType& (*type)()) {
    return {Kind::Preload, name, nullptr, opener, type};
}

// The tree, depth first: every module table is closed right after its contents.
const BindStep kPass[] = {
    Globals(),
    // Own classes of the global namespace, in registration order (a class may come before its
    // base: the base's table is linked when it registers).
    //@@OWN_GLOBAL

    Open("engine"),
    //@@ENGINE
    Wrap(&engine_SocketErrorWrap::Register),
    Wrap(&engine_LogTypeWrap::Register),
    Wrap(&StubWrap<"PlayableDirector", engine::PlayableDirector, Object>::Register),
    //@@ENGINE_TAIL
    Open("Events"),
    //@@ENGINE_EVENTS
    Ctor("EventAction", &C::engine_Events_EventAction),
    Ctor("EventAction_bool", &C::engine_Events_EventAction_bool),
    Ctor("EventAction_string", &C::engine_Events_EventAction_string),
    Ctor("EventAction_float", &C::engine_Events_EventAction_float),
    Ctor("EventAction_engine_Vector2", &C::engine_Events_EventAction_engine_Vector2),
    Ctor("EventAction_int", &C::engine_Events_EventAction_int),
    Ctor("EventAction_engine_Texture", &C::engine_Events_EventAction_engine_Texture),
    Ctor("EventAction_engine_SceneObject", &C::engine_Events_EventAction_engine_SceneObject),
    Ctor("EventAction_engine_Collision2D", &C::engine_Events_EventAction_engine_Collision2D),
    Ctor("EventAction_engine_Collider2D", &C::engine_Events_EventAction_engine_Collider2D),
    Ctor("EventAction_DebugMgr_ProtoInfo", &C::engine_Events_EventAction_DebugMgr_ProtoInfo),
    Ctor("EventAction_engine_AssetBundle", &C::engine_Events_EventAction_engine_AssetBundle),
    Ctor("EventAction_engine_Object", &C::engine_Events_EventAction_engine_Object),
    Ctor("EventAction_engine_Objects", &C::engine_Events_EventAction_engine_Objects),
    Ctor("EventAction_engine_SpriteRenderer", &C::engine_Events_EventAction_engine_SpriteRenderer),
    Ctor("EventAction_bytes", &C::engine_Events_EventAction_bytes),
    Ctor("EventAction_engine_Sprite", &C::engine_Events_EventAction_engine_Sprite),
    Ctor("EventAction_engine_SocketError", &C::engine_Events_EventAction_engine_SocketError),
    Ctor("EventAction_Packet", &C::engine_Events_EventAction_Packet),
    Ctor("EventAction_engine_Scene_engine_LoadSceneMode", &C::engine_Events_EventAction_engine_Scene_engine_LoadSceneMode),
    Ctor("EventAction_engine_Scene", &C::engine_Events_EventAction_engine_Scene),
    Ctor("EventAction_engine_Scene_engine_Scene", &C::engine_Events_EventAction_engine_Scene_engine_Scene),
    Close(),
    Open("NavMesh"),
    Ctor("OnNavMeshPreUpdate", &C::engine_NavMesh_OnNavMeshPreUpdate),
    Close(),
    Open("InputField"),
    Ctor("OnValidateInput", &C::engine_InputField_OnValidateInput),
    Close(),
    Open("LScrollRect"),
    Ctor("InitItem", &C::LScrollRect_InitItem),
    Ctor("UpdateItem", &C::LScrollRect_UpdateItem),
    Ctor("RemoveItem", &C::LScrollRect_RemoveItem),
    Close(),
    Open("Camera"),
    Ctor("CameraCallback", &C::engine_Camera_CameraCallback),
    Close(),
    Open("Application"),
    Ctor("AdvertisingIdentifierCallback", &C::engine_Application_AdvertisingIdentifierCallback),
    Ctor("LowMemoryCallback", &C::engine_Application_LowMemoryCallback),
    Ctor("LogCallback", &C::engine_Application_LogCallback),
    Close(),
    Open("Physics"),
    Ctor("ContactEventDelegate", &C::engine_Physics_ContactEventDelegate),
    Close(),
    Open("AudioClip"),
    Ctor("PCMReaderCallback", &C::engine_AudioClip_PCMReaderCallback),
    Ctor("PCMSetPositionCallback", &C::engine_AudioClip_PCMSetPositionCallback),
    Close(),
    Open("Canvas"),
    Ctor("WillRenderCanvases", &C::engine_Canvas_WillRenderCanvases),
    Close(),
    Open("RectTransform"),
    Ctor("ReapplyDrivenProperties", &C::engine_RectTransform_ReapplyDrivenProperties),
    Close(),
    Open("Font"),
    Ctor("FontTextureRebuildCallback", &C::engine_Font_FontTextureRebuildCallback),
    Close(),
    Close(),  // engine

    Open("middleware"),
    Open("skeleton"),
    Wrap(&StubWrap<"SkeletonRenderer", sk::SkeletonRenderer, Object>::Register),
    Wrap(&StubWrap<"SkeletonAnimation", sk::SkeletonAnimation, Object>::Register),
    Wrap(&StubWrap<"SkeletonGraphic", sk::SkeletonGraphic, Object>::Register),
    Wrap(&StubWrap<"SkeletonRendererInstruction", sk::SkeletonRendererInstruction, Object>::Register),
    Wrap(&StubWrap<"MeshGeneratorBuffers", sk::MeshGeneratorBuffers>::Register),
    Wrap(&StubWrap<"TrackEntry", sk::TrackEntry, Object>::Register),
    Wrap(&StubWrap<"Event", sk::SkeletonEvent, Object>::Register),
    Ctor("SkeletonAnimationDelegate", &C::middleware_skeleton_SkeletonAnimationDelegate),
    Ctor("MeshGeneratorDelegate", &C::middleware_skeleton_MeshGeneratorDelegate),
    Open("SkeletonRenderer"),
    Ctor("InstructionDelegate", &C::middleware_skeleton_SkeletonRenderer_InstructionDelegate),
    Ctor("SkeletonRendererDelegate", &C::middleware_skeleton_SkeletonRenderer_SkeletonRendererDelegate),
    Close(),
    Open("SkeletonGraphic"),
    Ctor("SkeletonRendererDelegate", &C::middleware_skeleton_SkeletonGraphic_SkeletonRendererDelegate),
    Close(),
    Open("AnimationState"),
    Ctor("TrackEntryDelegate", &C::middleware_skeleton_AnimationState_TrackEntryDelegate),
    Ctor("TrackEntryEventDelegate", &C::middleware_skeleton_AnimationState_TrackEntryEventDelegate),
    Close(),
    Close(),  // skeleton
    Open("vcam"),
    Wrap(&StubWrap<"VirtualCameraBase", vc::VirtualCameraBase, Object>::Register),
    Wrap(&StubWrap<"VirtualCamera", vc::VirtualCamera, Object>::Register),
    Wrap(&StubWrap<"FreeLookCamera", vc::FreeLookCamera, Object>::Register),
    Wrap(&StubWrap<"CameraComponent", vc::CameraComponent, Object>::Register),
    Open("FreeLookCamera"),
    Ctor("CreateRigDelegate", &C::middleware_vcam_FreeLookCamera_CreateRigDelegate),
    Ctor("DestroyRigDelegate", &C::middleware_vcam_FreeLookCamera_DestroyRigDelegate),
    Close(),
    Open("VirtualCamera"),
    Ctor("CreatePipelineDelegate", &C::middleware_vcam_VirtualCamera_CreatePipelineDelegate),
    Ctor("DestroyPipelineDelegate", &C::middleware_vcam_VirtualCamera_DestroyPipelineDelegate),
    Close(),
    Close(),  // vcam
    Open("media"),
    Wrap(&middleware_media_MovieStatusWrap::Register),
    Wrap(&StubWrap<"MovieMaterial", md::MovieMaterial, Object>::Register),
    Wrap(&StubWrap<"MovieInfo", md::MovieInfo, Object>::Register),
    Wrap(&StubWrap<"BeatSyncInfo", md::BeatSyncInfo>::Register),
    Wrap(&StubWrap<"SequenceEventInfo", md::SequenceEventInfo>::Register),
    Wrap(&StubWrap<"CueLinkInfo", md::CueLinkInfo>::Register),
    Wrap(&StubWrap<"MovieEventPoint", md::MovieEventPoint>::Register),
    Open("SoundLibrary"),
    Ctor("CueLinkCallback", &C::middleware_media_SoundLibrary_CueLinkCallback),
    Close(),
    Open("MoviePlayer"),
    Ctor("CuePointCallback", &C::middleware_media_MoviePlayer_CuePointCallback),
    Ctor("StatusChangeCallback", &C::middleware_media_MoviePlayer_StatusChangeCallback),
    Ctor("NativePointerCallback", &C::middleware_media_MoviePlayer_NativePointerCallback),
    Ctor("ShaderDispatchCallback", &C::middleware_media_MoviePlayer_ShaderDispatchCallback),
    Close(),
    Open("MovieMaterial"),
    Ctor("OnApplyMaterial", &C::middleware_media_MovieMaterial_OnApplyMaterial),
    Close(),
    Open("BeatSync"),
    Ctor("CbFunc", &C::middleware_media_BeatSync_CbFunc),
    Close(),
    Open("Sequencer"),
    Ctor("EventCbFunc", &C::middleware_media_Sequencer_EventCbFunc),
    Ctor("StringCbFunc", &C::middleware_media_Sequencer_StringCbFunc),
    Close(),
    Open("ErrorHandler"),
    Ctor("Callback", &C::middleware_media_ErrorHandler_Callback),
    Close(),
    Open("OutputAnalyzer"),
    Ctor("PcmCallback", &C::middleware_media_OutputAnalyzer_PcmCallback),
    Close(),
    Close(),  // media
    Open("model2d"),
    Wrap(&StubWrap<"Model2D", middleware::model2d::Model2D, Object>::Register),
    Wrap(&StubWrap<"DynamicDrawableData", middleware::model2d::DynamicDrawableData>::Register),
    Open("Model2D"),
    Ctor("DynamicDrawableDataHandler", &C::middleware_model2d_Model2D_DynamicDrawableDataHandler),
    Close(),
    Close(),  // model2d
    Open("btree"),
    Wrap(&middleware_btree_NodeStatusWrap::Register),
    Wrap(&StubWrap<"GraphOwner", bt::GraphOwner, Object>::Register),
    Wrap(&StubWrap<"BehaviourTree", bt::BehaviourTree, Object>::Register),
    Wrap(&StubWrap<"BlackboardVariable", bt::BlackboardVariable, Object>::Register),
    Wrap(&StubWrap<"EventData", bt::EventData, Object>::Register),
    Open("EventRouter"),
    Ctor("EventDelegate_middleware_btree_EventData_engine_PointerEventData", &C::middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData_engine_PointerEventData),
    Ctor("EventDelegate_middleware_btree_EventData_engine_BaseEventData", &C::middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData_engine_BaseEventData),
    Ctor("EventDelegate_middleware_btree_EventData_engine_AxisEventData", &C::middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData_engine_AxisEventData),
    Ctor("EventDelegate_middleware_btree_EventData", &C::middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData),
    Ctor("EventDelegate_middleware_btree_EventData_int", &C::middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData_int),
    Ctor("EventDelegate_middleware_btree_EventData_engine_ControllerColliderHit", &C::middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData_engine_ControllerColliderHit),
    Ctor("EventDelegate_middleware_btree_EventData_engine_SceneObject", &C::middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData_engine_SceneObject),
    Ctor("EventDelegate_middleware_btree_EventData_engine_Collision", &C::middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData_engine_Collision),
    Ctor("EventDelegate_middleware_btree_EventData_engine_Collision2D", &C::middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData_engine_Collision2D),
    Ctor("EventDelegate_middleware_btree_EventData_engine_Collider", &C::middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData_engine_Collider),
    Ctor("EventDelegate_middleware_btree_EventData_engine_Collider2D", &C::middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData_engine_Collider2D),
    Ctor("EventDelegate_string_middleware_btree_EventData", &C::middleware_btree_EventRouter_EventDelegate_string_middleware_btree_EventData),
    Close(),
    Close(),  // btree
    Open("ik"),
    Open("IKSolver"),
    Ctor("UpdateDelegate", &C::middleware_ik_IKSolver_UpdateDelegate),
    Close(),
    Close(),  // ik
    Open("tween"),
    Wrap(&middleware_tween_EaseWrap::Register),
    Wrap(&StubWrap<"Tween", middleware::tween::Tween>::Register),
    Wrap(&StubWrap<"TweenDescriptor", middleware::tween::TweenDescriptor>::Register),
    Wrap(&StubWrap<"TweenEvent", middleware::tween::TweenEvent, Object>::Register),
    Open("TweenDescriptor"),
    Ctor("EaseFunction", &C::middleware_tween_TweenDescriptor_EaseFunction),
    Ctor("ActionMethod", &C::middleware_tween_TweenDescriptor_ActionMethod),
    Close(),
    Close(),  // tween
    Close(),  // middleware

    Open("System"),
    Wrap(&StubWrap<"Version", System::Version>::Register),
    Ctor("Action", &C::System_Action),
    Ctor("Action_engine_Scene_engine_LoadSceneMode", &C::System_Action_engine_Scene_engine_LoadSceneMode),
    Ctor("Predicate_int", &C::System_Predicate_int),
    Ctor("Action_int", &C::System_Action_int),
    Ctor("Action_int_string", &C::System_Action_int_string),
    Ctor("Comparison_int", &C::System_Comparison_int),
    Ctor("Func_int_int", &C::System_Func_int_int),
    Ctor("Action_bool", &C::System_Action_bool),
    Ctor("Action_string", &C::System_Action_string),
    Ctor("Func_bool", &C::System_Func_bool),
    Ctor("Action_engine_PhysicsScene_engine_NativeArray_engine_ModifiableContactPair", &C::System_Action_engine_PhysicsScene_engine_NativeArray_engine_ModifiableContactPair),
    Ctor("Action_engine_AsyncOperation", &C::System_Action_engine_AsyncOperation),
    Ctor("Action_int_int", &C::System_Action_int_int),
    Ctor("Action_engine_Font", &C::System_Action_engine_Font),
    Ctor("Action_object", &C::System_Action_object),
    Ctor("Action_float", &C::System_Action_float),
    Ctor("Action_float_float", &C::System_Action_float_float),
    Ctor("Action_engine_Color", &C::System_Action_engine_Color),
    Ctor("Action_engine_Color_object", &C::System_Action_engine_Color_object),
    Ctor("Action_engine_Vector2", &C::System_Action_engine_Vector2),
    Ctor("Action_engine_Vector3", &C::System_Action_engine_Vector3),
    Ctor("Action_float_object", &C::System_Action_float_object),
    Ctor("Action_middleware_tween_TweenEvent", &C::System_Action_middleware_tween_TweenEvent),
    Ctor("Action_engine_Vector3_object", &C::System_Action_engine_Vector3_object),
    Ctor("Func_string_bool", &C::System_Func_string_bool),
    Ctor("Action_engine_Object", &C::System_Action_engine_Object),
    Ctor("Action_engine_AnimationEvent", &C::System_Action_engine_AnimationEvent),
    Ctor("Action_engine_SceneObject_engine_AxisEventData", &C::System_Action_engine_SceneObject_engine_AxisEventData),
    Ctor("Action_engine_SceneObject_engine_PointerEventData", &C::System_Action_engine_SceneObject_engine_PointerEventData),
    Ctor("Action_engine_SceneObject_engine_BaseEventData", &C::System_Action_engine_SceneObject_engine_BaseEventData),
    Ctor("Action_engine_Vector3_int", &C::System_Action_engine_Vector3_int),
    Ctor("Action_floats_bools", &C::System_Action_floats_bools),
    Ctor("Action_string_string", &C::System_Action_string_string),
    Ctor("Action_engine_PointerEventData", &C::System_Action_engine_PointerEventData),
    Ctor("Action_long_int_int_int_string", &C::System_Action_long_int_int_int_string),
    Ctor("Action_int_string_long_string_string", &C::System_Action_int_string_long_string_string),
    Ctor("Action_bool_string", &C::System_Action_bool_string),
    Ctor("Action_strings_ints", &C::System_Action_strings_ints),
    Ctor("Action_int_bool", &C::System_Action_int_bool),
    Ctor("Action_bool_engine_Texture2D", &C::System_Action_bool_engine_Texture2D),
    Ctor("Action_bool_engine_Sprite", &C::System_Action_bool_engine_Sprite),
    Ctor("Action_System_Version", &C::System_Action_System_Version),
    Ctor("Action_DramSel_CarvoskRuntime_Carvosk_CHECK_UPDATE_ERROR", &C::System_Action_DramSel_CarvoskRuntime_Carvosk_CHECK_UPDATE_ERROR),
    Ctor("Action_long_long_System_Action_bool", &C::System_Action_long_long_System_Action_bool),
    Ctor("Action_string_int_int", &C::System_Action_string_int_int),
    Ctor("Action_bool_Velmorant_DownloadTool_DownloadFileInfo_string", &C::System_Action_bool_Velmorant_DownloadTool_DownloadFileInfo_string),
    Ctor("Action_int_int_int_long_long_string", &C::System_Action_int_int_int_long_long_string),
    Ctor("Action_System_Action_string", &C::System_Action_System_Action_string),
    Ctor("Action_string_System_Action_bool", &C::System_Action_string_System_Action_bool),
    Ctor("Action_string_float_double_double", &C::System_Action_string_float_double_double),
    Ctor("Action_string_double", &C::System_Action_string_double),
    Ctor("Action_string_int", &C::System_Action_string_int),
    Ctor("Action_System_Action_bool_string", &C::System_Action_System_Action_bool_string),
    Ctor("Predicate_engine_Camera", &C::System_Predicate_engine_Camera),
    Ctor("Action_engine_Camera", &C::System_Action_engine_Camera),
    Ctor("Comparison_engine_Camera", &C::System_Comparison_engine_Camera),
    Ctor("Action_engine_Color_engine_PointerEventData", &C::System_Action_engine_Color_engine_PointerEventData),
    Ctor("Action_engine_Vector2_engine_Vector2", &C::System_Action_engine_Vector2_engine_Vector2),
    Ctor("Action_floats", &C::System_Action_floats),
    Ctor("Action_engine_Scene", &C::System_Action_engine_Scene),
    Ctor("Action_engine_Collision2D", &C::System_Action_engine_Collision2D),
    Ctor("Action_middleware_vcam_VirtualCameraBase", &C::System_Action_middleware_vcam_VirtualCameraBase),
    Ctor("Action_engine_PlayableDirector", &C::System_Action_engine_PlayableDirector),
    Ctor("Action_DftCommonSignal", &C::System_Action_DftCommonSignal),
    Ctor("Action_middleware_btree_NodeStatus", &C::System_Action_middleware_btree_NodeStatus),
    Ctor("Action_engine_RenderTexture_engine_RenderTexture", &C::System_Action_engine_RenderTexture_engine_RenderTexture),
    Ctor("Action_middleware_btree_BlackboardVariable", &C::System_Action_middleware_btree_BlackboardVariable),
    Ctor("Action_middleware_btree_GraphOwner", &C::System_Action_middleware_btree_GraphOwner),
    Ctor("Action_middleware_btree_BehaviourTree_middleware_btree_NodeStatus", &C::System_Action_middleware_btree_BehaviourTree_middleware_btree_NodeStatus),
    Close(),

    //@@OWN_NESTED
    Open("DebugMgr"),
    //@@DebugMgr
    Close(),
    Open("UIEventTrigger"),
    Close(),
    Open("UIPullToRefreshTrigger"),
    Close(),
    Open("UILongPressTrigger"),
    Close(),
    Open("Velmorant"),
    Open("DownloadTool"),
    Close(),
    Open("HotfixDllTool"),
    Close(),
    Close(),  // Velmorant
    Open("DRTool"),
    Open("DRScreenShoter"),
    Ctor("TakeCallback", &C::DRTool_DRScreenShoter_TakeCallback),
    Ctor("DataCallBack", &C::DRTool_DRScreenShoter_DataCallBack),
    Ctor("SaveCallBack", &C::DRTool_DRScreenShoter_SaveCallBack),
    Close(),
    Close(),  // DRTool
    Open("DRNormalTool"),
    Close(),
    Open("KVRS"),
    Open("Rendering"),
    Open("HotUpdate"),
    Close(),
    Close(),  // Rendering
    Close(),  // KVRS
    Open("DramSel"),
    Open("CarvoskRuntime"),
    Open("DMFileChecker"),
    Close(),
    Close(),  // CarvoskRuntime
    Close(),  // DramSel
    Open("Connection"),
    //@@Connection
    Close(),

    // Own classes whose tables hold only the constructors of the callback types they declare.
    Open("CircleList"),
    Ctor("FinishInstantiateTpl", &C::CircleList_FinishInstantiateTpl),
    Ctor("FinishInit", &C::CircleList_FinishInit),
    Ctor("FinishRotateToFace", &C::CircleList_FinishRotateToFace),
    Close(),
    Open("EnhancelScrollView"),
    Ctor("CenterClick", &C::EnhancelScrollView_CenterClick),
    Close(),
    Open("FScrollPage"),
    Ctor("FScrollItemCallback", &C::FScrollPage_FScrollItemCallback),
    Close(),
    Open("LScrollPage"),
    Ctor("LScrollItemCallback", &C::LScrollPage_LScrollItemCallback),
    Close(),
    Open("CameraMgr"),
    Ctor("ListenerCall", &C::CameraMgr_ListenerCall),
    Close(),
    Open("WebCam"),
    Ctor("TakeCallback", &C::WebCam_TakeCallback),
    Close(),
    Close(),  // the globals

    // Classes bound on first need, in this order; each namespace is announced with its first
    // entry.
    {Kind::BeginPreload},
    Lazy("engine.MeshRenderer", &LuaBinder::LuaOpen_engine_MeshRenderer,
         &engine::BoundTypeOf<engine::MeshRenderer>),
    Lazy("engine.BoxCollider", &LuaBinder::LuaOpen_engine_BoxCollider,
         &engine::BoundTypeOf<engine::BoxCollider>),
    Lazy("engine.MeshCollider", &LuaBinder::LuaOpen_engine_MeshCollider,
         &engine::BoundTypeOf<engine::MeshCollider>),
    Lazy("engine.SphereCollider", &LuaBinder::LuaOpen_engine_SphereCollider,
         &engine::BoundTypeOf<engine::SphereCollider>),
    Lazy("engine.CharacterController", &LuaBinder::LuaOpen_engine_CharacterController,
         &engine::BoundTypeOf<engine::CharacterController>),
    Lazy("engine.CapsuleCollider", &LuaBinder::LuaOpen_engine_CapsuleCollider,
         &engine::BoundTypeOf<engine::CapsuleCollider>),
    Lazy("engine.Animation", &LuaBinder::LuaOpen_engine_Animation,
         &engine::BoundTypeOf<engine::Animation>),
    Lazy("engine.AnimationClip", &LuaBinder::LuaOpen_engine_AnimationClip,
         &engine::BoundTypeOf<engine::AnimationClip>),
    Lazy("engine.AnimationState", &LuaBinder::LuaOpen_engine_AnimationState,
         &engine::BoundTypeOf<engine::AnimationState>),
    Lazy("middleware.skeleton.AnimationState", &LuaBinder::LuaOpen_middleware_skeleton_AnimationState,
         &engine::BoundTypeOf<middleware::skeleton::AnimationState>),
    Lazy("engine.SkinWeights", &LuaBinder::LuaOpen_engine_SkinWeights,
         &engine::BoundTypeOf<engine::SkinWeights>),
    Lazy("engine.RenderTexture", &LuaBinder::LuaOpen_engine_RenderTexture,
         &engine::BoundTypeOf<engine::RenderTexture>),
    Lazy("engine.Rigidbody", &LuaBinder::LuaOpen_engine_Rigidbody,
         &engine::BoundTypeOf<engine::Rigidbody>),
    {Kind::EndPreload},
};

}  // namespace

// Gives access to the steps without copying them or touching a Lua state. The steps are meant to
// be carried out from front to back, since an entry has no record of its parent table and the
// current one follows from the opens and closes before it; sorting, filtering or starting in the
// middle would change where entries land. The elements are const, so a caller cannot alter the
// table for a later user, and repeated calls return a view of the same steps. Anything that
// depends on the running program belongs in the code that walks the steps.
std::span<const BindStep> BindPass() {
    // The span takes its length from the array type, so adding or removing a step needs no count
    // to be updated. It refers to a namespace-scope array and to names that are string literals,
    // both of which last for the whole program, so a caller may keep the view after this call
    // returns. Moving the array into the function as an ordinary local would leave the view
    // dangling.
    return kPass;
}
