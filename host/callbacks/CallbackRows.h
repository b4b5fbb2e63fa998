// The callback type list: one line per callback type that scripts can hand to host code.
// X(row, owner, table, script name, flattened name, result, parameters...). Everything per type
// (the nominal type, its adapter, do-nothing callback, factory operation, check, push and
// constructor) is expanded from this table; adding a type is one line. Table paths are dotted;
// the flattened name is the table path with dots as underscores, "_", and the script name.
// The list comes in four parts (rows 1-40, 41-80, 81-120, 121-155) so that the code made per row
// is compiled in four translation units of bounded size; GAMEHOST_CALLBACK_ROWS is all of it.
#pragma once

#include "host/callbacks/CallbackRowTypes.h"

// clang-format off
#define GAMEHOST_CALLBACK_ROWS_A(X) \
X(1, Language, "System", "Action", System_Action, void) \
X(2, Language, "System", "Action_engine_Scene_engine_LoadSceneMode", System_Action_engine_Scene_engine_LoadSceneMode, void, ScenePtr, engine::LoadSceneMode) \
X(3, Engine, "engine.Events", "EventAction", engine_Events_EventAction, void) \
X(4, Engine, "engine.Events", "EventAction_bool", engine_Events_EventAction_bool, void, bool) \
X(5, Language, "System", "Predicate_int", System_Predicate_int, bool, int) \
X(6, Language, "System", "Action_int", System_Action_int, void, int) \
X(7, Language, "System", "Action_int_string", System_Action_int_string, void, int, Str) \
X(8, Language, "System", "Comparison_int", System_Comparison_int, int, int, int) \
X(9, Language, "System", "Func_int_int", System_Func_int_int, int, int) \
X(10, Engine, "engine.Camera", "CameraCallback", engine_Camera_CameraCallback, void, Cam) \
X(11, Engine, "engine.Application", "AdvertisingIdentifierCallback", engine_Application_AdvertisingIdentifierCallback, void, Str, bool, Str) \
X(12, Engine, "engine.Application", "LowMemoryCallback", engine_Application_LowMemoryCallback, void) \
X(13, Engine, "engine.Application", "LogCallback", engine_Application_LogCallback, void, Str, Str, engine::LogType) \
X(14, Language, "System", "Action_bool", System_Action_bool, void, bool) \
X(15, Language, "System", "Action_string", System_Action_string, void, Str) \
X(16, Language, "System", "Func_bool", System_Func_bool, bool) \
X(17, Language, "System", "Action_engine_PhysicsScene_engine_NativeArray_engine_ModifiableContactPair", System_Action_engine_PhysicsScene_engine_NativeArray_engine_ModifiableContactPair, void, engine::PhysicsScene, Array<engine::ModifiableContactPair>) \
X(18, Engine, "engine.Physics", "ContactEventDelegate", engine_Physics_ContactEventDelegate, void, engine::PhysicsScene, Array<engine::ContactPairHeader>) \
X(19, Engine, "engine.AudioClip", "PCMReaderCallback", engine_AudioClip_PCMReaderCallback, void, Array<float>) \
X(20, Engine, "engine.AudioClip", "PCMSetPositionCallback", engine_AudioClip_PCMSetPositionCallback, void, int) \
X(21, Language, "System", "Action_engine_AsyncOperation", System_Action_engine_AsyncOperation, void, Ptr<engine::AsyncOperation>) \
X(22, Language, "System", "Action_int_int", System_Action_int_int, void, int, int) \
X(23, Engine, "engine.Canvas", "WillRenderCanvases", engine_Canvas_WillRenderCanvases, void) \
X(24, Engine, "engine.RectTransform", "ReapplyDrivenProperties", engine_RectTransform_ReapplyDrivenProperties, void, RT) \
X(25, Engine, "engine.Font", "FontTextureRebuildCallback", engine_Font_FontTextureRebuildCallback, void) \
X(26, Language, "System", "Action_engine_Font", System_Action_engine_Font, void, Ptr<engine::Font>) \
X(27, Engine, "engine.InputField", "OnValidateInput", engine_InputField_OnValidateInput, char16_t, Str, int, char16_t) \
X(28, Engine, "engine.Events", "EventAction_string", engine_Events_EventAction_string, void, Str) \
X(29, Engine, "engine.Events", "EventAction_float", engine_Events_EventAction_float, void, float) \
X(30, Engine, "engine.Events", "EventAction_engine_Vector2", engine_Events_EventAction_engine_Vector2, void, engine::Vector2) \
X(31, Engine, "engine.Events", "EventAction_int", engine_Events_EventAction_int, void, int) \
X(32, Engine, "engine.Events", "EventAction_engine_Texture", engine_Events_EventAction_engine_Texture, void, Ptr<engine::Texture>) \
X(33, Engine, "engine.Events", "EventAction_engine_SceneObject", engine_Events_EventAction_engine_SceneObject, void, GO) \
X(34, Engine, "engine.Events", "EventAction_engine_Collision2D", engine_Events_EventAction_engine_Collision2D, void, Ptr<engine::Collision2D>) \
X(35, Engine, "engine.Events", "EventAction_engine_Collider2D", engine_Events_EventAction_engine_Collider2D, void, Ptr<engine::Collider2D>) \
X(36, Language, "System", "Action_object", System_Action_object, void, Obj) \
X(37, Language, "System", "Action_float", System_Action_float, void, float) \
X(38, Language, "System", "Action_float_float", System_Action_float_float, void, float, float) \
X(39, Language, "System", "Action_engine_Color", System_Action_engine_Color, void, engine::Color) \
X(40, Language, "System", "Action_engine_Color_object", System_Action_engine_Color_object, void, engine::Color, Obj)

// The result is the first type after the flattened name, even where the script name ends with it:
// row 52, Func_string_bool, is bool taking one string. Rows 51 and 53 share a script name but have
// different tables, which keeps their flattened names apart; a repeated flattened name would
// declare the same member of CallbackConstructors twice and fail to compile. Rows may share a
// signature, as 72 and 73 do, and still be separate types. Keep comments above the macro: the
// backslashes join its lines first, so a line comment on one row would swallow the rows below it.
#define GAMEHOST_CALLBACK_ROWS_B(X) \
X(41, Language, "System", "Action_engine_Vector2", System_Action_engine_Vector2, void, engine::Vector2) \
X(42, Language, "System", "Action_engine_Vector3", System_Action_engine_Vector3, void, engine::Vector3) \
X(43, Language, "System", "Action_float_object", System_Action_float_object, void, float, Obj) \
X(44, Language, "System", "Action_middleware_tween_TweenEvent", System_Action_middleware_tween_TweenEvent, void, Ptr<middleware::tween::TweenEvent>) \
X(45, Package, "middleware.tween.TweenDescriptor", "EaseFunction", middleware_tween_TweenDescriptor_EaseFunction, engine::Vector3) \
X(46, Package, "middleware.tween.TweenDescriptor", "ActionMethod", middleware_tween_TweenDescriptor_ActionMethod, void) \
X(47, Language, "System", "Action_engine_Vector3_object", System_Action_engine_Vector3_object, void, engine::Vector3, Obj) \
X(48, Package, "middleware.skeleton", "SkeletonAnimationDelegate", middleware_skeleton_SkeletonAnimationDelegate, void, Ptr<middleware::skeleton::SkeletonAnimation>) \
X(49, Package, "middleware.skeleton.SkeletonRenderer", "InstructionDelegate", middleware_skeleton_SkeletonRenderer_InstructionDelegate, void, Ptr<middleware::skeleton::SkeletonRendererInstruction>) \
X(50, Package, "middleware.skeleton", "MeshGeneratorDelegate", middleware_skeleton_MeshGeneratorDelegate, void, middleware::skeleton::MeshGeneratorBuffers) \
X(51, Package, "middleware.skeleton.SkeletonRenderer", "SkeletonRendererDelegate", middleware_skeleton_SkeletonRenderer_SkeletonRendererDelegate, void, Ptr<middleware::skeleton::SkeletonRenderer>) \
X(52, Language, "System", "Func_string_bool", System_Func_string_bool, bool, Str) \
X(53, Package, "middleware.skeleton.SkeletonGraphic", "SkeletonRendererDelegate", middleware_skeleton_SkeletonGraphic_SkeletonRendererDelegate, void, Ptr<middleware::skeleton::SkeletonGraphic>) \
X(54, Package, "middleware.skeleton.AnimationState", "TrackEntryDelegate", middleware_skeleton_AnimationState_TrackEntryDelegate, void, Ptr<middleware::skeleton::TrackEntry>) \
X(55, Package, "middleware.skeleton.AnimationState", "TrackEntryEventDelegate", middleware_skeleton_AnimationState_TrackEntryEventDelegate, void, Ptr<middleware::skeleton::TrackEntry>, Ptr<middleware::skeleton::SkeletonEvent>) \
X(56, Engine, "engine.Events", "EventAction_DebugMgr_ProtoInfo", engine_Events_EventAction_DebugMgr_ProtoInfo, void, Ptr<DebugMgr::ProtoInfo>) \
X(57, Language, "System", "Action_engine_Object", System_Action_engine_Object, void, Ptr<engine::Object>) \
X(58, Language, "System", "Action_engine_AnimationEvent", System_Action_engine_AnimationEvent, void, engine::AnimationEvent) \
X(59, Language, "System", "Action_engine_SceneObject_engine_AxisEventData", System_Action_engine_SceneObject_engine_AxisEventData, void, GO, Ptr<engine::AxisEventData>) \
X(60, Language, "System", "Action_engine_SceneObject_engine_PointerEventData", System_Action_engine_SceneObject_engine_PointerEventData, void, GO, Ptr<engine::PointerEventData>) \
X(61, Language, "System", "Action_engine_SceneObject_engine_BaseEventData", System_Action_engine_SceneObject_engine_BaseEventData, void, GO, Ptr<engine::BaseEventData>) \
X(62, Language, "System", "Action_engine_Vector3_int", System_Action_engine_Vector3_int, void, engine::Vector3, int) \
X(63, Language, "System", "Action_floats_bools", System_Action_floats_bools, void, Array<float>, Array<bool>) \
X(64, Engine, "engine.Events", "EventAction_engine_AssetBundle", engine_Events_EventAction_engine_AssetBundle, void, Ptr<engine::AssetBundle>) \
X(65, Engine, "engine.Events", "EventAction_engine_Object", engine_Events_EventAction_engine_Object, void, Ptr<engine::Object>) \
X(66, Engine, "engine.Events", "EventAction_engine_Objects", engine_Events_EventAction_engine_Objects, void, Array<Ptr<engine::Object>>) \
X(67, Engine, "engine.Events", "EventAction_engine_SpriteRenderer", engine_Events_EventAction_engine_SpriteRenderer, void, Ptr<engine::SpriteRenderer>) \
X(68, Own, "CircleList", "FinishInstantiateTpl", CircleList_FinishInstantiateTpl, void, int, RT) \
X(69, Own, "CircleList", "FinishInit", CircleList_FinishInit, void) \
X(70, Own, "CircleList", "FinishRotateToFace", CircleList_FinishRotateToFace, void, int, RT) \
X(71, Own, "LScrollRect", "InitItem", LScrollRect_InitItem, void, GO) \
X(72, Own, "LScrollRect", "UpdateItem", LScrollRect_UpdateItem, void, int, GO) \
X(73, Own, "LScrollRect", "RemoveItem", LScrollRect_RemoveItem, void, int, GO) \
X(74, Language, "System", "Action_string_string", System_Action_string_string, void, Str, Str) \
X(75, Own, "EnhancelScrollView", "CenterClick", EnhancelScrollView_CenterClick, void, GO) \
X(76, Own, "FScrollPage", "FScrollItemCallback", FScrollPage_FScrollItemCallback, void, int, RT) \
X(77, Own, "LScrollPage", "LScrollItemCallback", LScrollPage_LScrollItemCallback, void, int, RT) \
X(78, Language, "System", "Action_engine_PointerEventData", System_Action_engine_PointerEventData, void, Ptr<engine::PointerEventData>) \
X(79, Own, "CameraMgr", "ListenerCall", CameraMgr_ListenerCall, void, float) \
X(80, Own, "DRTool.DRScreenShoter", "TakeCallback", DRTool_DRScreenShoter_TakeCallback, void, bool)

// Rows 94, 98, 99 and 103 take another callback as a parameter, named by its flattened name:
// System_Action from row 1 and System_Action_bool from row 14. Those rows come first, so a pass
// declaring the types in table order has them ready. A long in a script name is int64_t here,
// since a C++ long may have 32 bits. Rows 114, 115, 116 and 119 pass value records, copied into a
// new object at each push, so a script gets its own copy. Row 93's enum passes by value because
// its declaration fixes the underlying type.
#define GAMEHOST_CALLBACK_ROWS_C(X) \
X(81, Own, "DRTool.DRScreenShoter", "DataCallBack", DRTool_DRScreenShoter_DataCallBack, void, Array<uint8_t>) \
X(82, Own, "DRTool.DRScreenShoter", "SaveCallBack", DRTool_DRScreenShoter_SaveCallBack, void, bool) \
X(83, Language, "System", "Action_long_int_int_int_string", System_Action_long_int_int_int_string, void, int64_t, int, int, int, Str) \
X(84, Language, "System", "Action_int_string_long_string_string", System_Action_int_string_long_string_string, void, int, Str, int64_t, Str, Str) \
X(85, Language, "System", "Action_bool_string", System_Action_bool_string, void, bool, Str) \
X(86, Language, "System", "Action_strings_ints", System_Action_strings_ints, void, Array<Str>, Array<int>) \
X(87, Language, "System", "Action_int_bool", System_Action_int_bool, void, int, bool) \
X(88, Language, "System", "Action_bool_engine_Texture2D", System_Action_bool_engine_Texture2D, void, bool, Ptr<engine::Texture2D>) \
X(89, Language, "System", "Action_bool_engine_Sprite", System_Action_bool_engine_Sprite, void, bool, Ptr<engine::Sprite>) \
X(90, Engine, "engine.NavMesh", "OnNavMeshPreUpdate", engine_NavMesh_OnNavMeshPreUpdate, void) \
X(91, Engine, "engine.Events", "EventAction_bytes", engine_Events_EventAction_bytes, void, Array<uint8_t>) \
X(92, Language, "System", "Action_System_Version", System_Action_System_Version, void, Ptr<System::Version>) \
X(93, Language, "System", "Action_DramSel_CarvoskRuntime_Carvosk_CHECK_UPDATE_ERROR", System_Action_DramSel_CarvoskRuntime_Carvosk_CHECK_UPDATE_ERROR, void, DramSel::CarvoskRuntime::CHECK_UPDATE_ERROR) \
X(94, Language, "System", "Action_long_long_System_Action_bool", System_Action_long_long_System_Action_bool, void, int64_t, int64_t, System_Action_bool) \
X(95, Language, "System", "Action_string_int_int", System_Action_string_int_int, void, Str, int, int) \
X(96, Language, "System", "Action_bool_Velmorant_DownloadTool_DownloadFileInfo_string", System_Action_bool_Velmorant_DownloadTool_DownloadFileInfo_string, void, bool, Ptr<Velmorant::DownloadTool::DownloadFileInfo>, Str) \
X(97, Language, "System", "Action_int_int_int_long_long_string", System_Action_int_int_int_long_long_string, void, int, int, int, int64_t, int64_t, Str) \
X(98, Language, "System", "Action_System_Action_string", System_Action_System_Action_string, void, System_Action, Str) \
X(99, Language, "System", "Action_string_System_Action_bool", System_Action_string_System_Action_bool, void, Str, System_Action_bool) \
X(100, Language, "System", "Action_string_float_double_double", System_Action_string_float_double_double, void, Str, float, double, double) \
X(101, Language, "System", "Action_string_double", System_Action_string_double, void, Str, double) \
X(102, Language, "System", "Action_string_int", System_Action_string_int, void, Str, int) \
X(103, Language, "System", "Action_System_Action_bool_string", System_Action_System_Action_bool_string, void, System_Action_bool, Str) \
X(104, Package, "middleware.media.MovieMaterial", "OnApplyMaterial", middleware_media_MovieMaterial_OnApplyMaterial, void, Ptr<middleware::media::MovieMaterial>, bool) \
X(105, Own, "WebCam", "TakeCallback", WebCam_TakeCallback, void, bool) \
X(106, Engine, "engine.Events", "EventAction_engine_Sprite", engine_Events_EventAction_engine_Sprite, void, Ptr<engine::Sprite>) \
X(107, Language, "System", "Predicate_engine_Camera", System_Predicate_engine_Camera, bool, Cam) \
X(108, Language, "System", "Action_engine_Camera", System_Action_engine_Camera, void, Cam) \
X(109, Language, "System", "Comparison_engine_Camera", System_Comparison_engine_Camera, int, Cam, Cam) \
X(110, Language, "System", "Action_engine_Color_engine_PointerEventData", System_Action_engine_Color_engine_PointerEventData, void, engine::Color, Ptr<engine::PointerEventData>) \
X(111, Language, "System", "Action_engine_Vector2_engine_Vector2", System_Action_engine_Vector2_engine_Vector2, void, engine::Vector2, engine::Vector2) \
X(112, Engine, "engine.Events", "EventAction_engine_SocketError", engine_Events_EventAction_engine_SocketError, void, engine::SocketError) \
X(113, Engine, "engine.Events", "EventAction_Packet", engine_Events_EventAction_Packet, void, Ptr<Packet>) \
X(114, Package, "middleware.media.BeatSync", "CbFunc", middleware_media_BeatSync_CbFunc, void, middleware::media::BeatSyncInfo) \
X(115, Package, "middleware.media.Sequencer", "EventCbFunc", middleware_media_Sequencer_EventCbFunc, void, middleware::media::SequenceEventInfo) \
X(116, Package, "middleware.media.SoundLibrary", "CueLinkCallback", middleware_media_SoundLibrary_CueLinkCallback, void, middleware::media::CueLinkInfo) \
X(117, Package, "middleware.media.Sequencer", "StringCbFunc", middleware_media_Sequencer_StringCbFunc, void, Str) \
X(118, Package, "middleware.media.ErrorHandler", "Callback", middleware_media_ErrorHandler_Callback, void, Str) \
X(119, Package, "middleware.media.MoviePlayer", "CuePointCallback", middleware_media_MoviePlayer_CuePointCallback, void, middleware::media::MovieEventPoint) \
X(120, Package, "middleware.media.MoviePlayer", "StatusChangeCallback", middleware_media_MoviePlayer_StatusChangeCallback, void, middleware::media::MovieStatus)

// Rows 122, 131 and 133 return objects: the adapter reads the first result before it ends the
// call, and the do-nothing callback returns a null pointer. The result column must be one macro
// argument, so a type such as std::pair<int, int> would be cut at its comma and leave int> among
// the parameters. Routed<T> is a shared pointer to an EventDataOf<T>, so row 144 pushes that
// shared object, though a bare ControllerColliderHit would be copied at each push. Row 130 hands
// over its array by shared pointer, without copying the elements. Row 155, the last, takes no
// backslash.
#define GAMEHOST_CALLBACK_ROWS_D(X) \
X(121, Package, "middleware.media.MoviePlayer", "NativePointerCallback", middleware_media_MoviePlayer_NativePointerCallback, void, void*) \
X(122, Package, "middleware.media.MoviePlayer", "ShaderDispatchCallback", middleware_media_MoviePlayer_ShaderDispatchCallback, Ptr<engine::Shader>, Ptr<middleware::media::MovieInfo>, bool) \
X(123, Package, "middleware.media.OutputAnalyzer", "PcmCallback", middleware_media_OutputAnalyzer_PcmCallback, void, Array<float>, Array<float>, int, int) \
X(124, Language, "System", "Action_floats", System_Action_floats, void, Array<float>) \
X(125, Language, "System", "Action_engine_Scene", System_Action_engine_Scene, void, ScenePtr) \
X(126, Engine, "engine.Events", "EventAction_engine_Scene_engine_LoadSceneMode", engine_Events_EventAction_engine_Scene_engine_LoadSceneMode, void, ScenePtr, engine::LoadSceneMode) \
X(127, Engine, "engine.Events", "EventAction_engine_Scene", engine_Events_EventAction_engine_Scene, void, ScenePtr) \
X(128, Engine, "engine.Events", "EventAction_engine_Scene_engine_Scene", engine_Events_EventAction_engine_Scene_engine_Scene, void, ScenePtr, ScenePtr) \
X(129, Language, "System", "Action_engine_Collision2D", System_Action_engine_Collision2D, void, Ptr<engine::Collision2D>) \
X(130, Package, "middleware.model2d.Model2D", "DynamicDrawableDataHandler", middleware_model2d_Model2D_DynamicDrawableDataHandler, void, Ptr<middleware::model2d::Model2D>, Array<middleware::model2d::DynamicDrawableData>) \
X(131, Package, "middleware.vcam.VirtualCamera", "CreatePipelineDelegate", middleware_vcam_VirtualCamera_CreatePipelineDelegate, Ptr<engine::Transform>, Ptr<middleware::vcam::VirtualCamera>, Str, Array<Ptr<middleware::vcam::CameraComponent>>) \
X(132, Package, "middleware.vcam.VirtualCamera", "DestroyPipelineDelegate", middleware_vcam_VirtualCamera_DestroyPipelineDelegate, void, GO) \
X(133, Package, "middleware.vcam.FreeLookCamera", "CreateRigDelegate", middleware_vcam_FreeLookCamera_CreateRigDelegate, Ptr<middleware::vcam::VirtualCamera>, Ptr<middleware::vcam::FreeLookCamera>, Str, Ptr<middleware::vcam::VirtualCamera>) \
X(134, Package, "middleware.vcam.FreeLookCamera", "DestroyRigDelegate", middleware_vcam_FreeLookCamera_DestroyRigDelegate, void, GO) \
X(135, Language, "System", "Action_middleware_vcam_VirtualCameraBase", System_Action_middleware_vcam_VirtualCameraBase, void, Ptr<middleware::vcam::VirtualCameraBase>) \
X(136, Language, "System", "Action_engine_PlayableDirector", System_Action_engine_PlayableDirector, void, Ptr<engine::PlayableDirector>) \
X(137, Language, "System", "Action_DftCommonSignal", System_Action_DftCommonSignal, void, Ptr<DftCommonSignal>) \
X(138, Language, "System", "Action_middleware_btree_NodeStatus", System_Action_middleware_btree_NodeStatus, void, bt::NodeStatus) \
X(139, Package, "middleware.btree.EventRouter", "EventDelegate_middleware_btree_EventData_engine_PointerEventData", middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData_engine_PointerEventData, void, Routed<Ptr<engine::PointerEventData>>) \
X(140, Package, "middleware.btree.EventRouter", "EventDelegate_middleware_btree_EventData_engine_BaseEventData", middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData_engine_BaseEventData, void, Routed<Ptr<engine::BaseEventData>>) \
X(141, Package, "middleware.btree.EventRouter", "EventDelegate_middleware_btree_EventData_engine_AxisEventData", middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData_engine_AxisEventData, void, Routed<Ptr<engine::AxisEventData>>) \
X(142, Package, "middleware.btree.EventRouter", "EventDelegate_middleware_btree_EventData", middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData, void, Ptr<bt::EventData>) \
X(143, Package, "middleware.btree.EventRouter", "EventDelegate_middleware_btree_EventData_int", middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData_int, void, Routed<int>) \
X(144, Package, "middleware.btree.EventRouter", "EventDelegate_middleware_btree_EventData_engine_ControllerColliderHit", middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData_engine_ControllerColliderHit, void, Routed<engine::ControllerColliderHit>) \
X(145, Package, "middleware.btree.EventRouter", "EventDelegate_middleware_btree_EventData_engine_SceneObject", middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData_engine_SceneObject, void, Routed<GO>) \
X(146, Package, "middleware.btree.EventRouter", "EventDelegate_middleware_btree_EventData_engine_Collision", middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData_engine_Collision, void, Routed<Ptr<engine::Collision>>) \
X(147, Package, "middleware.btree.EventRouter", "EventDelegate_middleware_btree_EventData_engine_Collision2D", middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData_engine_Collision2D, void, Routed<Ptr<engine::Collision2D>>) \
X(148, Package, "middleware.btree.EventRouter", "EventDelegate_middleware_btree_EventData_engine_Collider", middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData_engine_Collider, void, Routed<Ptr<engine::Collider>>) \
X(149, Package, "middleware.btree.EventRouter", "EventDelegate_middleware_btree_EventData_engine_Collider2D", middleware_btree_EventRouter_EventDelegate_middleware_btree_EventData_engine_Collider2D, void, Routed<Ptr<engine::Collider2D>>) \
X(150, Language, "System", "Action_engine_RenderTexture_engine_RenderTexture", System_Action_engine_RenderTexture_engine_RenderTexture, void, Ptr<engine::RenderTexture>, Ptr<engine::RenderTexture>) \
X(151, Package, "middleware.btree.EventRouter", "EventDelegate_string_middleware_btree_EventData", middleware_btree_EventRouter_EventDelegate_string_middleware_btree_EventData, void, Str, Ptr<bt::EventData>) \
X(152, Language, "System", "Action_middleware_btree_BlackboardVariable", System_Action_middleware_btree_BlackboardVariable, void, Ptr<bt::BlackboardVariable>) \
X(153, Language, "System", "Action_middleware_btree_GraphOwner", System_Action_middleware_btree_GraphOwner, void, Ptr<bt::GraphOwner>) \
X(154, Language, "System", "Action_middleware_btree_BehaviourTree_middleware_btree_NodeStatus", System_Action_middleware_btree_BehaviourTree_middleware_btree_NodeStatus, void, Ptr<bt::BehaviourTree>, bt::NodeStatus) \
X(155, Package, "middleware.ik.IKSolver", "UpdateDelegate", middleware_ik_IKSolver_UpdateDelegate, void)

// Passes X to each part in turn, giving 40 + 40 + 40 + 35 = 155 rows in number order. Nothing
// separates the rows, so X must end its own text: the entries of kCallbackRows end with a comma,
// the constructor declarations with a semicolon. In that array row 41 sits at index 40 and row 155
// at index 154. Its size is kRowCount: more rows than that fail to compile, while fewer leave
// zeroed entries with a null constructor at the end. Append new rows after 155, since the numbers
// are literals and an insertion would shift the later ones.
#define GAMEHOST_CALLBACK_ROWS(X) \
    GAMEHOST_CALLBACK_ROWS_A(X) GAMEHOST_CALLBACK_ROWS_B(X) GAMEHOST_CALLBACK_ROWS_C(X) \
    GAMEHOST_CALLBACK_ROWS_D(X)
// clang-format on
