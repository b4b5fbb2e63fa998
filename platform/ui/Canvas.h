// The root of an interface tree. A root canvas in screen space sizes its rect to the screen
// divided by its scale factor and places it over the screen (overlay) or in front of its camera
// (camera mode); every graphic below it belongs to it and is ordered by the hierarchy. The
// canvas update (once a frame, or forced) refits root canvases and rect fitters, runs the queued
// layout and graphic rebuilds (CanvasUpdateRegistry), rebuilds dirty graphics and raises the
// before-rendering event.
#pragma once

#include <vector>

#include "platform/core/Callback.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {

class Camera;
class Graphic;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

// The vertex channels a canvas passes to its shaders beyond position, colour and uv0 (flags).
enum class AdditionalCanvasShaderChannels {
    None = 0,
    TexCoord1 = 1,
    TexCoord2 = 2,
    TexCoord3 = 4,
    Normal = 8,
    Tangent = 16,
};
constexpr AdditionalCanvasShaderChannels operator|(AdditionalCanvasShaderChannels a,
                                                   AdditionalCanvasShaderChannels b) {
    return static_cast<AdditionalCanvasShaderChannels>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr AdditionalCanvasShaderChannels operator&(AdditionalCanvasShaderChannels a,
                                                   AdditionalCanvasShaderChannels b) {
    return static_cast<AdditionalCanvasShaderChannels>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr bool HasChannel(AdditionalCanvasShaderChannels set, AdditionalCanvasShaderChannels c) {
    return (set & c) == c;
}

class Canvas : public Component {
public:
    using WillRenderCanvases = Callback<void()>;

    RenderMode renderMode() const { return render_mode_; }
    void set_renderMode(RenderMode mode);
    float scaleFactor() const { return scale_factor_; }
    // Throws ArgumentError unless positive and finite.
    void set_scaleFactor(float factor);
    // The camera of camera mode; without one the canvas behaves as an overlay.
    Camera* worldCamera() const;
    void set_worldCamera(Camera* camera);
    float planeDistance() const { return plane_distance_; }
    void set_planeDistance(float distance);
    int sortingOrder() const { return sorting_order_; }
    void set_sortingOrder(int order) { sorting_order_ = order; }
    bool overrideSorting() const { return override_sorting_; }
    void set_overrideSorting(bool value) { override_sorting_ = value; }
    int sortingLayerID() const { return sorting_layer_id_; }
    void set_sortingLayerID(int id) { sorting_layer_id_ = id; }
    AdditionalCanvasShaderChannels additionalShaderChannels() const { return shader_channels_; }
    void set_additionalShaderChannels(AdditionalCanvasShaderChannels channels) {
        shader_channels_ = channels;
    }

    // No enabled canvas above this one.
    bool isRootCanvas() const;
    // The topmost enabled canvas of this tree (this one for a root).
    Canvas* rootCanvas() const;
    // Overlay: drawn over every camera's picture, without a camera of its own.
    bool isOverlay() const;
    // The order the sorting of raycast hits uses: a nested canvas's own only when it overrides.
    int effectiveSortingOrder() const;

    // The graphics of this root canvas's tree in draw order (active, enabled, not culled).
    std::vector<Graphic*> DrawOrder() const;

    // Every enabled canvas, in the order they were enabled.
    static std::vector<Canvas*> AllCanvases();
    // Runs the canvas update now.
    static void ForceUpdateCanvases();
    // Raised by every canvas update after layout and rebuilds.
    static WillRenderCanvases& willRenderCanvases();
    // Adds the per-frame canvas update to the frame loop (after late update), once.
    static void InstallUpdate();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // {"renderMode": 0..2, "scaleFactor", "planeDistance", "sortingOrder", "overrideSorting",
    //  "sortingLayerID", "worldCamera": reference, "additionalShaderChannels": flags 0..31}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    // Sizes and places a root screen-space canvas's rect; nothing for other canvases.
    void FitToScreen();

    RenderMode render_mode_ = RenderMode::ScreenSpaceOverlay;
    float scale_factor_ = 1.0f;
    Handle<Camera> world_camera_;
    float plane_distance_ = 100.0f;
    int sorting_order_ = 0;
    bool override_sorting_ = false;
    int sorting_layer_id_ = 0;
    AdditionalCanvasShaderChannels shader_channels_ = AdditionalCanvasShaderChannels::None;
};

}  // namespace engine
