// The script bindings of the engine core: objects, components, scene objects and transforms,
// the application, time, screen, input, log, camera, asynchronous operations, preferences and
// scenes, with the enums their members take; and the engine's event classes, one per listener
// signature of the callback list. Each Register fills the table open when it is called.
#pragma once

#include "platform/lua/LuaState.h"

// table: engine
struct engine_ObjectWrap {
    // Like the other wraps here, this struct has no data and serves only to give its static
    // Register a distinct name, so no instance is needed.
    static void Register(engine::LuaState& state);
};
// Bound with engine::Object as its base, and itself the base of the camera. A type test on a
// camera therefore climbs Camera, Component, Object, and a lost link would stop matches above it.
struct engine_ComponentWrap {
    static void Register(engine::LuaState& state);
};
struct engine_SceneObjectWrap {
    static void Register(engine::LuaState& state);
};
struct engine_TransformWrap {
    static void Register(engine::LuaState& state);
};
struct engine_SpaceWrap {
    static void Register(engine::LuaState& state);
};
// Binds the camera class only; the names for its clear flags come from the next struct's Register.
struct engine_CameraWrap {
    static void Register(engine::LuaState& state);
};
struct engine_CameraClearFlagsWrap {
    static void Register(engine::LuaState& state);
};
struct engine_RectWrap {
    static void Register(engine::LuaState& state);
};
struct engine_RayWrap {
    static void Register(engine::LuaState& state);
};
// Fills a static library, not a class: scripts call Application directly and never hold an
// instance of it.
struct engine_ApplicationWrap {
    static void Register(engine::LuaState& state);
};
// Eight platform names, editors and players apart, so a script that tests for Windows has to
// compare with both WindowsPlayer and WindowsEditor.
struct engine_RuntimePlatformWrap {
    static void Register(engine::LuaState& state);
};
// Four levels: Low, BelowNormal, Normal and High. There is no AboveNormal.
struct engine_ThreadPriorityWrap {
    static void Register(engine::LuaState& state);
};
struct engine_TimeWrap {
    static void Register(engine::LuaState& state);
};
struct engine_ScreenWrap {
    static void Register(engine::LuaState& state);
};
struct engine_ScreenOrientationWrap {
    static void Register(engine::LuaState& state);
};
struct engine_SleepTimeoutWrap {
    static void Register(engine::LuaState& state);
};
// Also a static library, with functions and read-only properties and no instance.
struct engine_InputWrap {
    static void Register(engine::LuaState& state);
};
// A class whose fields scripts can write, unlike the read-only properties of Input.
struct engine_TouchWrap {
    static void Register(engine::LuaState& state);
};
struct engine_TouchPhaseWrap {
    static void Register(engine::LuaState& state);
};
struct engine_KeyCodeWrap {
    static void Register(engine::LuaState& state);
};
struct engine_LogWrap {
    static void Register(engine::LuaState& state);
};
// The bound base of both the scene load and the web request, so a member changed here changes for
// those two as well.
struct engine_AsyncOperationWrap {
    static void Register(engine::LuaState& state);
};
// Adds allowSceneActivation and scene to what the asynchronous operation already binds.
struct engine_SceneLoadOperationWrap {
    static void Register(engine::LuaState& state);
};
struct engine_PreferencesWrap {
    static void Register(engine::LuaState& state);
};
struct engine_SceneWrap {
    static void Register(engine::LuaState& state);
};
struct engine_SceneManagerWrap {
    static void Register(engine::LuaState& state);
};
struct engine_LoadSceneModeWrap {
    static void Register(engine::LuaState& state);
};

// table: engine.Events
struct engine_Events_EventWrap {
    static void Register(engine::LuaState& state);
};
// This wrap and the other event wraps share one template for their Register, so they offer the
// same members and differ only in the listener type and the script name.
struct engine_Events_Event_boolWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Events_Event_stringWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Events_Event_floatWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Events_Event_engine_Vector2Wrap {
    static void Register(engine::LuaState& state);
};
struct engine_Events_Event_intWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Events_Event_engine_TextureWrap {
    static void Register(engine::LuaState& state);
};
// Events over different signatures are unrelated C++ types, so an event of scene objects does not
// stand in for an event of engine::Object, whatever the classes' own inheritance.
struct engine_Events_Event_engine_SceneObjectWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Events_Event_engine_Collision2DWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Events_Event_engine_Collider2DWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Events_Event_DebugMgr_ProtoInfoWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Events_Event_engine_AssetBundleWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Events_Event_engine_ObjectWrap {
    static void Register(engine::LuaState& state);
};
// Tied to a listener type of its own, separate from the singular one above; the two names differ
// by one letter and are easily mixed up.
struct engine_Events_Event_engine_ObjectsWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Events_Event_engine_SpriteRendererWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Events_Event_bytesWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Events_Event_engine_SpriteWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Events_Event_engine_SocketErrorWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Events_Event_PacketWrap {
    static void Register(engine::LuaState& state);
};
// The name joins two parts, a scene and a load mode, as its listener's name does. The arguments
// themselves come from the listener's signature and not from this name.
struct engine_Events_Event_engine_Scene_engine_LoadSceneModeWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Events_Event_engine_SceneWrap {
    static void Register(engine::LuaState& state);
};
// Also a two-part name, and distinct from the event just above that names a single scene.
struct engine_Events_Event_engine_Scene_engine_SceneWrap {
    static void Register(engine::LuaState& state);
};
