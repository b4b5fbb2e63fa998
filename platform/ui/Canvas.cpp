/*
 * Sizes and places root canvases to match the screen or a camera's view, and drives the per-frame
 * update of the UI. InstallUpdate() hooks ForceUpdateCanvases() into the frame loop; that call
 * fits the enabled canvases, applies the aspect fitters, runs the update registry, rebuilds
 * graphics and finally tells the listeners. Whether a canvas is a root is worked out from the
 * hierarchy at each call and not stored, so enabling, disabling or reparenting a canvas changes
 * the answer at once. Nested canvases take their overlay state, and by default their sorting
 * order, from the root.
 */
#include "platform/ui/Canvas.h"

#include <cmath>
#include <exception>
#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/CanvasUpdateRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRegistry.h"

namespace engine {
namespace {

struct CanvasUpdateTag {};  // marks the canvas update in the frame loop

// Looks at the component's own enabled flag only, not at whether its object is active.
Canvas* EnabledCanvasOn(const SceneObject& object) {
    for (Canvas* canvas : object.GetComponents<Canvas>()) {
        if (canvas->enabled()) {
            return canvas;
        }
    }
    return nullptr;
}

// A zero divisor gives 0, which keeps infinities and NaN out of the scales when a parent is
// flattened or a view has no height.
float SafeDivide(float a, float b) {
    return b == 0.0f ? 0.0f : a / b;
}

// Depth first, with an object's own graphics before those of its children. An inactive object cuts
// off its whole subtree, while a disabled or culled graphic is left out alone and its children are
// still visited.
void CollectGraphics(const SceneObject& object, std::vector<Graphic*>& out) {
    if (!object.activeInHierarchy()) {
        return;
    }
    for (Graphic* graphic : object.GetComponents<Graphic>()) {
        const CanvasRenderer* renderer = graphic->canvasRenderer();
        if (graphic->enabled() && (renderer == nullptr || !renderer->cull())) {
            out.push_back(graphic);
        }
    }
    for (const auto& child : object.children()) {
        CollectGraphics(*child, out);
    }
}

}  // namespace

void Canvas::set_renderMode(RenderMode mode) {
    render_mode_ = mode;
    FitToScreen();
}

void Canvas::set_scaleFactor(float factor) {
    // Written as a negation so that NaN is refused too; FitToScreen() divides by this factor.
    if (!(factor > 0.0f) || !std::isfinite(factor)) {
        throw ArgumentError("canvas scale factor must be positive and finite");
    }
    scale_factor_ = factor;
    FitToScreen();
}

Camera* Canvas::worldCamera() const {
    return world_camera_.get();
}

void Canvas::set_worldCamera(Camera* camera) {
    world_camera_ =
        camera ? Handle<Camera>(std::static_pointer_cast<Camera>(camera->shared_from_this()))
               : Handle<Camera>();
    FitToScreen();
}

void Canvas::set_planeDistance(float distance) {
    if (!std::isfinite(distance)) {
        throw ArgumentError("canvas plane distance must be finite");
    }
    plane_distance_ = distance;
    FitToScreen();
}

// The search starts at the parent, and disabled canvases above do not count.
bool Canvas::isRootCanvas() const {
    const SceneObject* object = sceneObject();
    for (const SceneObject* up = object ? object->parent() : nullptr; up; up = up->parent()) {
        if (EnabledCanvasOn(*up) != nullptr) {
            return false;
        }
    }
    return true;
}

Canvas* Canvas::rootCanvas() const {
    Canvas* root = const_cast<Canvas*>(this);
    const SceneObject* object = sceneObject();
    for (const SceneObject* up = object ? object->parent() : nullptr; up; up = up->parent()) {
        if (Canvas* above = EnabledCanvasOn(*up)) {
            // No early exit: each enabled canvas found higher up replaces the last, so the topmost
            // one wins.
            root = above;
        }
    }
    return root;
}

bool Canvas::isOverlay() const {
    const Canvas* root = rootCanvas();
    // Camera mode without a camera counts as overlay, matching FitToScreen(), which then falls
    // back to screen pixels.
    return root->render_mode_ == RenderMode::ScreenSpaceOverlay ||
           (root->render_mode_ == RenderMode::ScreenSpaceCamera && root->worldCamera() == nullptr);
}

int Canvas::effectiveSortingOrder() const {
    return isRootCanvas() || override_sorting_ ? sorting_order_ : rootCanvas()->sorting_order_;
}

std::vector<Graphic*> Canvas::DrawOrder() const {
    std::vector<Graphic*> order;
    // Starts at the root's object even when asked of a nested canvas, so the result covers the
    // whole tree.
    if (const SceneObject* object = rootCanvas()->sceneObject()) {
        CollectGraphics(*object, order);
    }
    return order;
}

// Does nothing for world-space or nested canvases, whose rects are left as they were set. It does
// not check that the canvas is enabled, so setters refit a disabled one as well.
void Canvas::FitToScreen() {
    auto* rect = dynamic_cast<RectTransform*>(transform());
    if (rect == nullptr || render_mode_ == RenderMode::WorldSpace || !isRootCanvas()) {
        return;
    }
    Camera* camera = render_mode_ == RenderMode::ScreenSpaceCamera ? worldCamera() : nullptr;
    Vector2 screen(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
    // Without a camera one unit is one pixel, and the canvas is centred on the screen: 1920 by
    // 1080 gives position (960, 540).
    Vector3 position(screen.x / 2.0f, screen.y / 2.0f, 0.0f);
    Quaternion rotation = Quaternion::identity;
    float unitsPerPixel = 1.0f;
    if (camera != nullptr) {
        const Rect pixels = camera->pixelRect();
        screen = pixels.size();
        const Transform* eye = camera->transform();
        rotation = eye->rotation();
        position = eye->position() + eye->forward() * plane_distance_;
        // The height of the view in world units at the canvas's distance. An orthographic size of
        // 5 gives 10, and over 1000 pixels that is 0.01 units per pixel; a 90 degree perspective
        // view at distance 10 gives 20.
        const float height =
            camera->orthographic()
                ? 2.0f * camera->orthographicSize()
                : 2.0f * plane_distance_ * std::tan(camera->fieldOfView() * 0.5f * Mathf::Deg2Rad);
        unitsPerPixel = SafeDivide(height, screen.y);
    }
    // A larger factor means fewer, bigger units: 1920 by 1080 with factor 2 becomes 960 by 540
    // units at scale 2, which still covers the same pixels.
    const Vector2 size = screen / scale_factor_;
    // This runs on every canvas update, so each property is written only when it differs.
    if (rect->anchorMin() != Vector2::zero)
        rect->set_anchorMin(Vector2::zero);
    if (rect->anchorMax() != Vector2::zero)
        rect->set_anchorMax(Vector2::zero);
    if (rect->pivot() != Vector2(0.5f, 0.5f))
        rect->set_pivot(Vector2(0.5f, 0.5f));
    if (rect->sizeDelta() != size)
        rect->set_sizeDelta(size);
    const float scale = unitsPerPixel * scale_factor_;
    Vector3 localScale(scale, scale, scale);
    if (const Transform* up = rect->parent()) {
        // Dividing by the parent's scale cancels it: under a parent scaled by 2, a wanted scale of
        // 1 becomes a local scale of 0.5.
        const Vector3 above = up->lossyScale();
        localScale = {SafeDivide(scale, above.x), SafeDivide(scale, above.y),
                      SafeDivide(scale, above.z)};
    }
    if (rect->localScale() != localScale)
        rect->set_localScale(localScale);
    if (rect->rotation() != rotation)
        rect->set_rotation(rotation);
    if (rect->position() != position)
        rect->set_position(position);
}

std::vector<Canvas*> Canvas::AllCanvases() {
    return ui_detail::Enabled<Canvas>().items();
}

void Canvas::ForceUpdateCanvases() {
    const auto canvases = AllCanvases();
    // Fitting comes first because the aspect fitters and later steps read sizes that derive from
    // the canvas rect.
    for (Canvas* canvas : canvases) {
        if (!canvas->IsDestroyed() && canvas->isActiveAndEnabled()) {
            canvas->FitToScreen();
        }
    }
    AspectRatioFitter::ApplyAll();
    CanvasUpdateRegistry::PerformUpdate();
    // The list is fetched again, since the steps above may have enabled or disabled canvases. Only
    // roots are taken: DrawOrder() already covers nested canvases, which would otherwise be
    // visited twice.
    for (Canvas* canvas : AllCanvases()) {
        if (canvas->IsDestroyed() || !canvas->isActiveAndEnabled() || !canvas->isRootCanvas()) {
            continue;
        }
        for (Graphic* graphic : canvas->DrawOrder()) {
            if (graphic->IsDirty() || graphic->rendererMaterialLost()) {
                graphic->Rebuild();
            }
        }
    }
    if (auto listeners = willRenderCanvases()) {
        try {
            listeners.Invoke();
        } catch (const std::exception& error) {
            // An exception from a listener is logged and goes no further; one thrown by the
            // earlier steps leaves this method.
            Log::Exception(error);
        }
    }
}

Canvas::WillRenderCanvases& Canvas::willRenderCanvases() {
    static WillRenderCanvases event;
    return event;
}

void Canvas::InstallUpdate() {
    // This is a copy of the loop, so changes take effect only through SetLoop() below.
    LoopSystem root = FrameLoop::GetCurrentLoop();
    for (auto& phase : root.subSystems) {
        if (phase.typeName != loop_names::kPostLateUpdate) {
            continue;
        }
        for (const auto& system : phase.subSystems) {
            // The tag type identifies an update that is already installed, which makes repeated
            // calls harmless.
            if (system.IsType(typeid(CanvasUpdateTag))) {
                return;
            }
        }
        // Placed at the front, so the other systems of this phase run after the canvases are
        // updated.
        phase.subSystems.insert(
            phase.subSystems.begin(),
            LoopSystem::Of<CanvasUpdateTag>("UpdateCanvases", [] { ForceUpdateCanvases(); }));
        FrameLoop::SetLoop(std::move(root));
        return;
    }
    throw InvalidOperationError("the frame loop has no post-late-update phase");
}

void Canvas::Awake() {
    // FitToScreen() returns early without a RectTransform, so an object with another kind of
    // transform is given one.
    if (SceneObject* object = sceneObject();
        object && dynamic_cast<RectTransform*>(object->transform()) == nullptr) {
        object->AddComponent<RectTransform>();
    }
}

void Canvas::OnEnable() {
    ui_detail::Enabled<Canvas>().Add(this);
    FitToScreen();
}

void Canvas::OnDisable() {
    ui_detail::Enabled<Canvas>().Remove(this);
}

void Canvas::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "Canvas");
    // Fields are written directly and not through the setters, so the canvas is fitted once at the
    // end instead of after each value, when only some have been loaded.
    ui_detail::ReadEnum(fields, "renderMode", 3, render_mode_);
    float value = scale_factor_;
    if (ui_detail::ReadFloat(fields, "scaleFactor", value)) {
        if (!(value > 0.0f)) {
            throw ArgumentError("field \"scaleFactor\" must be positive");
        }
        scale_factor_ = value;
    }
    ui_detail::ReadFloat(fields, "planeDistance", plane_distance_);
    ui_detail::ReadInt(fields, "sortingOrder", sorting_order_);
    ui_detail::ReadBool(fields, "overrideSorting", override_sorting_);
    ui_detail::ReadInt(fields, "sortingLayerID", sorting_layer_id_);
    ui_detail::ReadReference(fields, "worldCamera", world_camera_);
    int channels = static_cast<int>(shader_channels_);
    if (ui_detail::ReadInt(fields, "additionalShaderChannels", channels)) {
        // 31 has the five lowest bits set, so any combination of five flags passes and higher bits
        // are refused.
        if (channels < 0 || channels > 31) {
            throw ArgumentError("field \"additionalShaderChannels\" must lie in 0..31");
        }
        shader_channels_ = static_cast<AdditionalCanvasShaderChannels>(channels);
    }
    if (isActiveAndEnabled()) {
        FitToScreen();
    }
}

// Writes the same keys that LoadFields() reads, with enums as integers and the camera as a
// reference.
nlohmann::json Canvas::SaveFields() const {
    return {{"renderMode", static_cast<int>(render_mode_)},
            {"worldCamera", ui_detail::Reference(world_camera_.get())},
            {"scaleFactor", scale_factor_},
            {"planeDistance", plane_distance_},
            {"sortingOrder", sorting_order_},
            {"overrideSorting", override_sorting_},
            {"sortingLayerID", sorting_layer_id_},
            {"additionalShaderChannels", static_cast<int>(shader_channels_)}};
}

}  // namespace engine
