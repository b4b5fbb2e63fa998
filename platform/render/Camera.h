// The camera component: perspective or orthographic projection through its object's transform,
// a normalised viewport rect over the device screen (or its target texture), clear settings,
// culling mask and depth, and the conversions between world, viewport and screen points.
//
// View space looks down -z (worldToCameraMatrix flips z); viewport and screen points carry in z
// the distance in front of the camera along its forward axis, in world units. Screen points are
// pixels with the origin at the bottom-left corner.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Matrix4x4.h"
#include "platform/core/Object.h"
#include "platform/core/Ray.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace engine {

class RenderTexture;

// The engine's clear flag values.
enum class CameraClearFlags : int32_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

class Camera : public Component {
public:
    static constexpr const char* kTypeName = "Camera";
    static constexpr const char* kMainCameraTag = "MainCamera";

    Camera();
    ~Camera() override;

    // Registers the component type under kTypeName; start-up code calls it.
    static void Register();

    // The first enabled camera (in the order they were enabled) whose object is tagged
    // "MainCamera"; null when there is none.
    static Camera* main();
    // Every enabled camera on an active object, in the order they were enabled.
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

    bool orthographic() const { return orthographic_; }
    void set_orthographic(bool value) { orthographic_ = value; }
    // Half the view height in world units.
    float orthographicSize() const { return orthographic_size_; }
    void set_orthographicSize(float value) { orthographic_size_ = value; }
    // Vertical angle in degrees.
    float fieldOfView() const { return field_of_view_; }
    void set_fieldOfView(float value) { field_of_view_ = value; }
    float nearClipPlane() const { return near_; }
    void set_nearClipPlane(float value) { near_ = value; }
    float farClipPlane() const { return far_; }
    void set_farClipPlane(float value) { far_ = value; }
    // Width over height of pixelRect unless set; ResetAspect goes back to that.
    float aspect() const;
    void set_aspect(float value);
    void ResetAspect() { aspect_set_ = false; }

    // The viewport as fractions of the target (0..1 each way).
    const Rect& rect() const { return rect_; }
    void set_rect(const Rect& value) { rect_ = value; }
    // The viewport in pixels of the target, clipped to it.
    Rect pixelRect() const;
    void set_pixelRect(const Rect& value);
    int32_t pixelWidth() const;
    int32_t pixelHeight() const;

    CameraClearFlags clearFlags() const { return clear_flags_; }
    void set_clearFlags(CameraClearFlags value) { clear_flags_ = value; }
    const Color& backgroundColor() const { return background_; }
    void set_backgroundColor(const Color& value) { background_ = value; }
    int32_t cullingMask() const { return culling_mask_; }
    void set_cullingMask(int32_t value) { culling_mask_ = value; }
    float depth() const { return depth_; }
    void set_depth(float value) { depth_ = value; }
    // Whether hidden objects are culled before drawing; on by default.
    bool useOcclusionCulling() const { return occlusion_culling_; }
    void set_useOcclusionCulling(bool value) { occlusion_culling_ = value; }

    // The texture the camera draws into instead of the screen; its size (when it is a
    // Texture2D) replaces the screen's for pixelRect.
    const Handle<Object>& targetTexture() const { return target_texture_; }
    void set_targetTexture(Handle<Object> texture) { target_texture_ = std::move(texture); }

    // Renders the camera once into its target render texture: a solid-colour clear fills it
    // with the background colour, then the draw hooks run in the order added. Nothing else is
    // drawn headless; without a render-texture target nothing happens.
    void Render();
    using DrawHook = std::function<void(Camera&, RenderTexture&)>;
    // Returns an id for RemoveDrawHook.
    int AddDrawHook(DrawHook hook);
    void RemoveDrawHook(int id);
    int renderCount() const { return render_count_; }

    // From the transform's position and rotation (scale is ignored), into a view space whose z
    // points backwards; cameraToWorldMatrix is its inverse.
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToViewportPoint(const Vector3& position) const;
    Vector3 WorldToScreenPoint(const Vector3& position) const;
    Vector3 ViewportToWorldPoint(const Vector3& position) const;
    Vector3 ScreenToWorldPoint(const Vector3& position) const;
    Vector3 ScreenToViewportPoint(const Vector3& position) const;
    Vector3 ViewportToScreenPoint(const Vector3& position) const;
    // From the near plane through the point.
    Ray ViewportPointToRay(const Vector3& position) const;
    Ray ScreenPointToRay(const Vector3& position) const;

    void OnEnable() override;
    void OnDisable() override;

    // Fields: orthographic (bool), orthographicSize, fieldOfView, nearClipPlane, farClipPlane,
    // depth (numbers), rect [x, y, w, h], backgroundColor [r, g, b, a], clearFlags (1..4),
    // cullingMask (int32); each optional. Throws ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    // Width and height of the target in pixels (a Texture2D or RenderTexture target, else the screen).
    Vector2 TargetSize() const;
    // The transform's position and rotation.
    Matrix4x4 Placement() const;

    bool orthographic_ = false;
    float orthographic_size_ = 5.0f;
    float field_of_view_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    float aspect_ = 1.0f;
    bool aspect_set_ = false;
    Rect rect_{0.0f, 0.0f, 1.0f, 1.0f};
    CameraClearFlags clear_flags_ = CameraClearFlags::Skybox;
    Color background_{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    int32_t culling_mask_ = -1;
    bool occlusion_culling_ = true;
    float depth_ = 0.0f;
    Handle<Object> target_texture_;
    std::vector<std::pair<int, DrawHook>> draw_hooks_;
    int next_hook_id_ = 1;
    int render_count_ = 0;
};

}  // namespace engine
