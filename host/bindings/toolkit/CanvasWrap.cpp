/*
 * Publishes the canvas, its render mode enum, the canvas group and the canvas renderer to scripts.
 * Most entries bind host getters and setters directly. The exception is the willRenderCanvases
 * callback, which belongs to the Canvas class and not to one canvas, and passes through two glue
 * functions that convert between the host's type and the callback list's.
 */
#include "host/bindings/toolkit/ToolkitWraps.h"

#include "host/callbacks/CallbackTypes.h"
#include "platform/lua/LuaBinding.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasRenderer.h"

using namespace engine::bind;
using engine::Canvas;
using engine::CanvasGroup;
using engine::CanvasRenderer;
using engine::RenderMode;

namespace {

using WillRender = callbacks::engine_Canvas_WillRenderCanvases;

// Wraps the host's callback in the list's nominal type, the form scripts can hold and hand back.
WillRender GetWillRender() {
    return WillRender(Canvas::willRenderCanvases());
}
// Assigns the whole callback, so whatever was held before is replaced. A script that wants to keep
// the earlier callback has to start from the value the getter returns.
void SetWillRender(WillRender callback) {
    Canvas::willRenderCanvases() = callback;
}

}  // namespace

void engine_CanvasWrap::Register(engine::LuaState& state) {
    // Two entries differ only in their first letter: WillRenderCanvases constructs a callback
    // object, while willRenderCanvases reads or assigns the callback itself. isRootCanvas and
    // rootCanvas have getters only.
    Class<Canvas, engine::Component>(state, "Canvas")
        .Function<Fn<&Canvas::ForceUpdateCanvases>>("ForceUpdateCanvases")
        .Eq()
        .ToString()
        .CallbackConstructor<WillRender>("WillRenderCanvases")
        .Property<&Canvas::renderMode, &Canvas::set_renderMode>("renderMode")
        .Property<&Canvas::scaleFactor, &Canvas::set_scaleFactor>("scaleFactor")
        .Property<&Canvas::worldCamera, &Canvas::set_worldCamera>("worldCamera")
        .Property<&Canvas::planeDistance, &Canvas::set_planeDistance>("planeDistance")
        .Property<&Canvas::sortingOrder, &Canvas::set_sortingOrder>("sortingOrder")
        .Property<&Canvas::overrideSorting, &Canvas::set_overrideSorting>("overrideSorting")
        .Property<&Canvas::sortingLayerID, &Canvas::set_sortingLayerID>("sortingLayerID")
        .Property<&Canvas::isRootCanvas>("isRootCanvas")
        .Property<&Canvas::rootCanvas>("rootCanvas")
        .Property<&GetWillRender, &SetWillRender>("willRenderCanvases")
        .End();
}

void engine_RenderModeWrap::Register(engine::LuaState& state) {
    // Each name is tied to its enumerator and not to a number, so reordering the C++ enum cannot
    // make a script name point to another mode.
    Enum<RenderMode>(state, "RenderMode")
        .Value<RenderMode::ScreenSpaceOverlay>("ScreenSpaceOverlay")
        .Value<RenderMode::ScreenSpaceCamera>("ScreenSpaceCamera")
        .Value<RenderMode::WorldSpace>("WorldSpace")
        .End();
}

void engine_CanvasGroupWrap::Register(engine::LuaState& state) {
    Class<CanvasGroup, engine::Component>(state, "CanvasGroup")
        .Function<Fn<&CanvasGroup::IsRaycastLocationValid>>("IsRaycastLocationValid")
        .Eq()
        .ToString()
        .Property<&CanvasGroup::alpha, &CanvasGroup::set_alpha>("alpha")
        .Property<&CanvasGroup::interactable, &CanvasGroup::set_interactable>("interactable")
        .Property<&CanvasGroup::blocksRaycasts, &CanvasGroup::set_blocksRaycasts>("blocksRaycasts")
        .Property<&CanvasGroup::ignoreParentGroups, &CanvasGroup::set_ignoreParentGroups>(
            "ignoreParentGroups")
        .End();
}

void engine_CanvasRendererWrap::Register(engine::LuaState& state) {
    // Colour and alpha are functions here, while the canvas group has alpha as a property: a
    // script writes renderer:SetAlpha(0.5) but group.alpha = 0.5. Only cull is a property on the
    // renderer.
    Class<CanvasRenderer, engine::Component>(state, "CanvasRenderer")
        .Function<Fn<&CanvasRenderer::GetColor>>("GetColor")
        .Function<Fn<&CanvasRenderer::SetColor>>("SetColor")
        .Function<Fn<&CanvasRenderer::GetAlpha>>("GetAlpha")
        .Function<Fn<&CanvasRenderer::SetAlpha>>("SetAlpha")
        .Eq()
        .ToString()
        .Property<&CanvasRenderer::cull, &CanvasRenderer::set_cull>("cull")
        .End();
}
