/*
 * Sets up and tears down the Lua state that the toolkit binding tests run in, and turns script
 * results and errors into strings to compare. SetUp resets the physics world, initialises the
 * delegate factory, creates the state and fills its engine table from two static lists and a few
 * neighbouring classes. TearDown closes the state and then clears what lives outside it: static
 * callbacks, asset bundles, pending loads, the resource cache and the physics world. Eval and
 * ErrorOf both go through Run, and differ in that Eval lets a script error pass to the caller
 * while ErrorOf catches it.
 */
#include "tests/bindings_toolkit/ToolkitBindingFixture.h"

#include "host/callbacks/DelegateFactory.h"
#include "host/bindings/engine/EngineWraps.h"
#include "host/bindings/toolkit/ToolkitWraps.h"
#include "platform/assets/LoadScheduler.h"
#include "platform/assets/Resources.h"
#include "platform/lua/LuaBoundary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/RectTransform.h"

namespace toolkit_testing {

namespace {

using Register = void (*)(engine::LuaState&);

// Classes placed directly in the engine table, registered from top to bottom. A type nested inside
// another belongs in kNestedTables instead.
const Register kEngineTable[] = {
    &engine_TextureWrap::Register,
    &engine_Texture2DWrap::Register,
    &engine_TextureFormatWrap::Register,
    &engine_SpriteWrap::Register,
    &engine_TextAssetWrap::Register,
    &engine_ShaderWrap::Register,
    &engine_MaterialWrap::Register,
    &engine_AssetBundleWrap::Register,
    &engine_AssetBundleCreateRequestWrap::Register,
    &engine_AssetBundleRequestWrap::Register,
    &engine_ResourcesWrap::Register,
    &engine_RendererWrap::Register,
    &engine_SpriteRendererWrap::Register,
    &engine_ParticleSystemWrap::Register,
    &engine_MinMaxCurveWrap::Register,
    &engine_LODGroupWrap::Register,
    &engine_LODWrap::Register,
    &engine_RectTransformWrap::Register,
    &engine_RectTransformUtilityWrap::Register,
    &engine_RenderModeWrap::Register,
    &engine_CanvasWrap::Register,
    &engine_CanvasGroupWrap::Register,
    &engine_CanvasRendererWrap::Register,
    &engine_GraphicWrap::Register,
    &engine_ImageWrap::Register,
    &engine_RawImageWrap::Register,
    &engine_FontStyleWrap::Register,
    &engine_FontWrap::Register,
    &engine_TextAnchorWrap::Register,
    &engine_HorizontalWrapModeWrap::Register,
    &engine_VerticalWrapModeWrap::Register,
    &engine_TextWrap::Register,
    &engine_ColorBlockWrap::Register,
    &engine_SpriteStateWrap::Register,
    &engine_NavigationWrap::Register,
    &engine_SelectableWrap::Register,
    &engine_ButtonWrap::Register,
    &engine_ToggleWrap::Register,
    &engine_ToggleGroupWrap::Register,
    &engine_SliderWrap::Register,
    &engine_ScrollRectWrap::Register,
    &engine_InputFieldWrap::Register,
    &engine_MaskWrap::Register,
    &engine_RectMask2DWrap::Register,
    &engine_AspectRatioFitterWrap::Register,
    &engine_EventSystemWrap::Register,
    &engine_BaseEventDataWrap::Register,
    &engine_PointerEventDataWrap::Register,
    &engine_AxisEventDataWrap::Register,
    &engine_MoveDirectionWrap::Register,
    &engine_RaycastResultWrap::Register,
    &engine_BaseRaycasterWrap::Register,
    &engine_GraphicRaycasterWrap::Register,
    &engine_EventTriggerTypeWrap::Register,
    &engine_EventTriggerWrap::Register,
    &engine_RigidbodyType2DWrap::Register,
    &engine_RigidbodyConstraints2DWrap::Register,
    &engine_RigidbodyInterpolation2DWrap::Register,
    &engine_ForceMode2DWrap::Register,
    &engine_Rigidbody2DWrap::Register,
    &engine_Collider2DWrap::Register,
    &engine_BoxCollider2DWrap::Register,
    &engine_CircleCollider2DWrap::Register,
    &engine_ContactPoint2DWrap::Register,
    &engine_Collision2DWrap::Register,
    &engine_SimulationMode2DWrap::Register,
    &engine_Physics2DWrap::Register,
};

// The classes nested in one engine class. An entry that names a single wrap leaves the second slot
// null, and a third wrap needs a larger array.
struct Nested {
    const char* table;
    Register wraps[2];
};

// Each name here is also a class registered from kEngineTable, and its nested types go into the
// table of that name, as in engine.Image.Type.
const Nested kNestedTables[] = {
    {"ParticleSystem", {&engine_ParticleSystem_MainModuleWrap::Register}},
    {"RectTransform", {&engine_RectTransform_AxisWrap::Register}},
    {"Image", {&engine_Image_TypeWrap::Register, &engine_Image_FillMethodWrap::Register}},
    {"Navigation", {&engine_Navigation_ModeWrap::Register}},
    {"Selectable", {&engine_Selectable_TransitionWrap::Register}},
    {"Button", {&engine_Button_ButtonClickedEventWrap::Register}},
    {"Toggle",
     {&engine_Toggle_ToggleEventWrap::Register, &engine_Toggle_ToggleTransitionWrap::Register}},
    {"Slider", {&engine_Slider_SliderEventWrap::Register, &engine_Slider_DirectionWrap::Register}},
    {"ScrollRect",
     {&engine_ScrollRect_ScrollRectEventWrap::Register,
      &engine_ScrollRect_MovementTypeWrap::Register}},
    {"InputField",
     {&engine_InputField_OnChangeEventWrap::Register,
      &engine_InputField_SubmitEventWrap::Register}},
    {"AspectRatioFitter", {&engine_AspectRatioFitter_AspectModeWrap::Register}},
    {"PointerEventData", {&engine_PointerEventData_InputButtonWrap::Register}},
    {"EventTrigger",
     {&engine_EventTrigger_TriggerEventWrap::Register, &engine_EventTrigger_EntryWrap::Register}},
};

}  // namespace

void RegisterToolkit(engine::LuaState& state) {
    state.BeginModule(nullptr);
    state.BeginModule("engine");
    for (Register reg : kEngineTable) {
        reg(state);
    }
    // Runs while engine is still open, so BeginModule("Image") means engine.Image and not a global
    // Image.
    for (const Nested& nested : kNestedTables) {
        state.BeginModule(nested.table);
        for (Register reg : nested.wraps) {
            // Button, for example, fills one of its two slots; calling the other would jump
            // through a null pointer.
            if (reg != nullptr) {
                reg(state);
            }
        }
        state.EndModule();
    }
    state.EndModule();
    state.EndModule();
}

// Adds classes from outside the toolkit lists that its scripts also use, such as the Rect passed
// to Sprite.Create. It opens the root and engine again on a state where RegisterToolkit has
// already closed them.
void RegisterEngineNeighbours(engine::LuaState& state) {
    state.BeginModule(nullptr);
    state.BeginModule("engine");
    engine_RectWrap::Register(state);
    state.BeginModule("Events");
    engine_Events_EventWrap::Register(state);
    engine_Events_Event_boolWrap::Register(state);
    state.EndModule();
    state.EndModule();
    state.EndModule();
}

void ToolkitBindingTest::SetUp() {
    UiTest::SetUp();
    // Clears world settings left by an earlier test, such as a changed gravity or simulation mode,
    // before any script runs.
    engine::Physics2D::Reset();
    DelegateFactory::Init();
    state_ = std::make_unique<engine::LuaState>();
    RegisterToolkit(*state_);
    RegisterEngineNeighbours(*state_);
}

void ToolkitBindingTest::TearDown() {
    state_.reset();
    // Static callbacks a script set would outlive its state.
    engine::Canvas::willRenderCanvases() = {};
    engine::RectTransform::reapplyDrivenProperties() = {};
    engine::Font::textureRebuilt() = {};
    // True also destroys the objects loaded from the bundles, so a later test can pack and load a
    // bundle of the same name afresh.
    engine::AssetBundle::UnloadAllAssetBundles(true);
    engine::LoadScheduler::Clear();
    engine::Resources::ClearCache();
    engine::Physics2D::Reset();
    // The base fixture was set up first, so it is taken down last.
    UiTest::TearDown();
}

std::string ToolkitBindingTest::Eval(const std::string& expression) {
    // The text is pasted inside tostring(...), so it must be an expression and not a statement.
    // Any value, nil and booleans included, comes back as text: 1 + 1 gives "2". The global
    // __result is overwritten by the next call.
    Run("__result = tostring(" + expression + ")");
    lua_getglobal(L(), "__result");
    // Copied into a std::string before the pop, because Lua may free the characters once the value
    // is off the stack.
    std::string text = lua_tostring(L(), -1);
    lua_pop(L(), 1);
    return text;
}

std::string ToolkitBindingTest::ErrorOf(const std::string& chunk) {
    try {
        Run(chunk);
    } catch (const engine::LuaException& error) {
        const std::string text = error.what();
        // Keeps the message and drops a traceback after it. With no newline, find gives npos and
        // substr returns the whole text.
        return text.substr(0, text.find('\n'));
    }
    // An empty string means that the chunk raised no error, so a test that expects a message fails
    // on the comparison.
    return "";
}

}  // namespace toolkit_testing
