// The script bindings of the engine's asset, render, interface-toolkit and 2D physics classes.
// Each Register publishes its class, enum or static table into the module table open when it is
// called. Classes of a table come before the tables of their nested types (so a nested table
// continues the class table); a class may come before its base.
#pragma once

#include "platform/lua/LuaState.h"

// table: engine
struct engine_TextureWrap {
    // Register is static and the struct holds no data, so callers need no instance. The state
    // argument is the whole context: the table open on it decides where the class is published.
    static void Register(engine::LuaState& state);
};
struct engine_Texture2DWrap {
    static void Register(engine::LuaState& state);
};
struct engine_TextureFormatWrap {
    static void Register(engine::LuaState& state);
};
struct engine_SpriteWrap {
    static void Register(engine::LuaState& state);
};
struct engine_TextAssetWrap {
    static void Register(engine::LuaState& state);
};
struct engine_ShaderWrap {
    static void Register(engine::LuaState& state);
};
struct engine_MaterialWrap {
    static void Register(engine::LuaState& state);
};
struct engine_MeshWrap {
    static void Register(engine::LuaState& state);
};
// Gradient's script table hands out topColor and bottomColor as boxed engine.Color32 values, so
// scripts that work with those fields depend on this binding too.
struct engine_Color32Wrap {
    static void Register(engine::LuaState& state);
};
struct engine_AssetBundleWrap {
    static void Register(engine::LuaState& state);
};
struct engine_AssetBundleCreateRequestWrap {
    static void Register(engine::LuaState& state);
};
struct engine_AssetBundleRequestWrap {
    static void Register(engine::LuaState& state);
};
struct engine_ResourcesWrap {
    static void Register(engine::LuaState& state);
};
struct engine_RendererWrap {
    static void Register(engine::LuaState& state);
};
struct engine_SpriteRendererWrap {
    static void Register(engine::LuaState& state);
};
// Must run while engine is the open table and before engine_ParticleSystem_MainModuleWrap, whose
// table engine.ParticleSystem continues the one made here.
struct engine_ParticleSystemWrap {
    static void Register(engine::LuaState& state);
};
// Goes straight into engine, beside the particle system and not inside its table; MainModule is
// the one binding here that nests under engine.ParticleSystem.
struct engine_MinMaxCurveWrap {
    static void Register(engine::LuaState& state);
};
struct engine_LODGroupWrap {
    static void Register(engine::LuaState& state);
};
struct engine_LODWrap {
    static void Register(engine::LuaState& state);
};
// Comes before engine_RectTransform_AxisWrap, which adds to the engine.RectTransform table.
struct engine_RectTransformWrap {
    static void Register(engine::LuaState& state);
};
struct engine_RectTransformUtilityWrap {
    static void Register(engine::LuaState& state);
};
struct engine_RenderModeWrap {
    static void Register(engine::LuaState& state);
};
struct engine_CanvasWrap {
    static void Register(engine::LuaState& state);
};
struct engine_CanvasGroupWrap {
    static void Register(engine::LuaState& state);
};
struct engine_CanvasRendererWrap {
    static void Register(engine::LuaState& state);
};
struct engine_VertexHelperWrap {
    static void Register(engine::LuaState& state);
};
// Gradient names this class as its base. The two may be registered in either order, since a class
// is allowed to precede its base.
struct engine_BaseMeshEffectWrap {
    static void Register(engine::LuaState& state);
};
struct engine_GraphicWrap {
    static void Register(engine::LuaState& state);
};
// Two nested bindings, Type and FillMethod, later add to engine.Image, so this call has to precede
// both.
struct engine_ImageWrap {
    static void Register(engine::LuaState& state);
};
struct engine_RawImageWrap {
    static void Register(engine::LuaState& state);
};
struct engine_FontStyleWrap {
    static void Register(engine::LuaState& state);
};
struct engine_FontWrap {
    static void Register(engine::LuaState& state);
};
struct engine_TextAnchorWrap {
    static void Register(engine::LuaState& state);
};
struct engine_HorizontalWrapModeWrap {
    static void Register(engine::LuaState& state);
};
struct engine_VerticalWrapModeWrap {
    static void Register(engine::LuaState& state);
};
struct engine_TextWrap {
    static void Register(engine::LuaState& state);
};
struct engine_ColorBlockWrap {
    static void Register(engine::LuaState& state);
};
// ButtonExtend publishes overrideSpriteState and externalSpriteState as boxed values of this type.
// A script that changes a sprite in the value it read has changed a copy, and the button keeps its
// old set until the value is assigned back.
struct engine_SpriteStateWrap {
    static void Register(engine::LuaState& state);
};
// Registered ahead of engine_Navigation_ModeWrap, which fills engine.Navigation.
struct engine_NavigationWrap {
    static void Register(engine::LuaState& state);
};
// Registered ahead of engine_Selectable_TransitionWrap, which fills engine.Selectable.
struct engine_SelectableWrap {
    static void Register(engine::LuaState& state);
};
// ButtonExtend uses this class as its script base, so renaming or dropping it also affects the
// global ButtonExtend table. ButtonClickedEvent nests under it and has to follow.
struct engine_ButtonWrap {
    static void Register(engine::LuaState& state);
};
// ToggleEvent and ToggleTransition both nest under engine.Toggle and so follow this call;
// ToggleGroup does not nest and stays in engine.
struct engine_ToggleWrap {
    static void Register(engine::LuaState& state);
};
struct engine_ToggleGroupWrap {
    static void Register(engine::LuaState& state);
};
struct engine_SliderWrap {
    static void Register(engine::LuaState& state);
};
struct engine_ScrollRectWrap {
    static void Register(engine::LuaState& state);
};
// OnChangeEvent and SubmitEvent are published inside engine.InputField, so they follow this call.
struct engine_InputFieldWrap {
    static void Register(engine::LuaState& state);
};
struct engine_MaskWrap {
    static void Register(engine::LuaState& state);
};
struct engine_RectMask2DWrap {
    static void Register(engine::LuaState& state);
};
struct engine_AspectRatioFitterWrap {
    static void Register(engine::LuaState& state);
};
struct engine_EventSystemWrap {
    static void Register(engine::LuaState& state);
};
struct engine_BaseEventDataWrap {
    static void Register(engine::LuaState& state);
};
// InputButton nests under this class, while the sibling AxisEventData has no nested table here and
// its MoveDirection companion sits directly in engine.
struct engine_PointerEventDataWrap {
    static void Register(engine::LuaState& state);
};
struct engine_AxisEventDataWrap {
    static void Register(engine::LuaState& state);
};
struct engine_MoveDirectionWrap {
    static void Register(engine::LuaState& state);
};
struct engine_RaycastResultWrap {
    static void Register(engine::LuaState& state);
};
struct engine_BaseRaycasterWrap {
    static void Register(engine::LuaState& state);
};
struct engine_GraphicRaycasterWrap {
    static void Register(engine::LuaState& state);
};
// Sits in engine itself, unlike TriggerEvent and Entry, which are nested in engine.EventTrigger.
struct engine_EventTriggerTypeWrap {
    static void Register(engine::LuaState& state);
};
// The base of the host's EventTriggerListener table as well as the parent of TriggerEvent and
// Entry. The nested two must be registered after it.
struct engine_EventTriggerWrap {
    static void Register(engine::LuaState& state);
};
struct engine_RigidbodyType2DWrap {
    static void Register(engine::LuaState& state);
};
struct engine_RigidbodyConstraints2DWrap {
    static void Register(engine::LuaState& state);
};
struct engine_RigidbodyInterpolation2DWrap {
    static void Register(engine::LuaState& state);
};
struct engine_ForceMode2DWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Rigidbody2DWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Collider2DWrap {
    static void Register(engine::LuaState& state);
};
struct engine_BoxCollider2DWrap {
    static void Register(engine::LuaState& state);
};
struct engine_CircleCollider2DWrap {
    static void Register(engine::LuaState& state);
};
struct engine_ContactPoint2DWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Collision2DWrap {
    static void Register(engine::LuaState& state);
};
struct engine_SimulationMode2DWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Physics2DWrap {
    static void Register(engine::LuaState& state);
};

// table: engine.ParticleSystem
struct engine_ParticleSystem_MainModuleWrap {
    // From here on the open table is no longer engine but the class's own. Called with engine
    // still open, this binding would be published one level too high, outside
    // engine.ParticleSystem.
    static void Register(engine::LuaState& state);
};

// table: engine.RectTransform
struct engine_RectTransform_AxisWrap {
    static void Register(engine::LuaState& state);
};

// table: engine.Image
struct engine_Image_TypeWrap {
    // Shares the open table engine.Image with FillMethod below, so one opening of that table
    // serves both calls.
    static void Register(engine::LuaState& state);
};
struct engine_Image_FillMethodWrap {
    static void Register(engine::LuaState& state);
};

// table: engine.Navigation
struct engine_Navigation_ModeWrap {
    static void Register(engine::LuaState& state);
};

// table: engine.Selectable
struct engine_Selectable_TransitionWrap {
    static void Register(engine::LuaState& state);
};

// table: engine.Button
struct engine_Button_ButtonClickedEventWrap {
    // The type is nested in engine.Button, so a script finds it through the button's class table
    // and not directly in engine.
    static void Register(engine::LuaState& state);
};

// table: engine.Toggle
struct engine_Toggle_ToggleEventWrap {
    static void Register(engine::LuaState& state);
};
struct engine_Toggle_ToggleTransitionWrap {
    static void Register(engine::LuaState& state);
};

// table: engine.Slider
struct engine_Slider_SliderEventWrap {
    // SliderEvent and Direction go into the same table, engine.Slider, and neither depends on the
    // other's order.
    static void Register(engine::LuaState& state);
};
struct engine_Slider_DirectionWrap {
    static void Register(engine::LuaState& state);
};

// table: engine.ScrollRect
struct engine_ScrollRect_ScrollRectEventWrap {
    static void Register(engine::LuaState& state);
};
struct engine_ScrollRect_MovementTypeWrap {
    static void Register(engine::LuaState& state);
};

// table: engine.InputField
struct engine_InputField_OnChangeEventWrap {
    // Needs engine.InputField open. The table name comes from that context, since the struct's own
    // name is not passed to Register.
    static void Register(engine::LuaState& state);
};
struct engine_InputField_SubmitEventWrap {
    static void Register(engine::LuaState& state);
};

// table: engine.AspectRatioFitter
struct engine_AspectRatioFitter_AspectModeWrap {
    static void Register(engine::LuaState& state);
};

// table: engine.PointerEventData
struct engine_PointerEventData_InputButtonWrap {
    static void Register(engine::LuaState& state);
};

// table: engine.EventTrigger
struct engine_EventTrigger_TriggerEventWrap {
    // TriggerEvent and Entry are the last group. A new nested type belongs under the heading of
    // its parent's table, and a new parent goes up among the engine classes.
    static void Register(engine::LuaState& state);
};
struct engine_EventTrigger_EntryWrap {
    static void Register(engine::LuaState& state);
};
