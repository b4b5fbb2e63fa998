// Camera projection and point conversions, and the list of enabled cameras (main thread only:
// cameras join it in OnEnable and leave in OnDisable or their destructor).
#include "platform/render/Camera.h"

#include "platform/render/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/FiniteFloat.h"
#include "platform/core/Mathf.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector4.h"
#include "platform/device/Screen.h"
#include "platform/render/Texture2D.h"

namespace engine {
namespace {

// Never destroyed: cameras held by scenes that outlive static destruction still leave the list.
std::vector<Camera*>& Enabled() {
    static auto* cameras = new std::vector<Camera*>();
    return *cameras;
}

// Remove-erase keeps the remaining cameras in the order they were enabled, which main() relies on
// to pick the first match. A camera that is not in the list changes nothing, so OnDisable followed
// by the destructor is harmless.
void Leave(Camera* camera) {
    auto& cameras = Enabled();
    cameras.erase(std::remove(cameras.begin(), cameras.end(), camera), cameras.end());
}

[[noreturn]] void BadField(const char* field, const char* expected) {
    throw ArgumentError(std::string("Camera: field \"") + field + "\" must be " + expected);
}

// An absent field leaves out untouched, so the member passed in keeps its current value. A value
// of the wrong type, or one FiniteFloat rejects, throws before out is written.
void ReadFloat(const nlohmann::json& fields, const char* field, float& out) {
    auto it = fields.find(field);
    if (it == fields.end()) {
        return;
    }
    if (!it->is_number()) {
        BadField(field, "a number");
    }
    const std::optional<float> value = FiniteFloat(it->get<double>());
    if (!value) {
        BadField(field, "a finite float");
    }
    out = *value;
}

// Four finite floats from a JSON array.
bool ReadFour(const nlohmann::json& value, float (&out)[4]) {
    if (!value.is_array() || value.size() != 4) {
        return false;
    }
    for (size_t i = 0; i < 4; ++i) {
        if (!value[i].is_number()) {
            return false;
        }
        const std::optional<float> number = FiniteFloat(value[i].get<double>());
        if (!number) {
            return false;
        }
        // A bad later element can leave out partly filled, so callers must use it only after a
        // true result.
        out[i] = *number;
    }
    return true;
}

}  // namespace

Camera::Camera() = default;

Camera::~Camera() {
    // A camera destroyed while still enabled must not leave its pointer behind for main() and
    // allCameras() to hand out.
    Leave(this);
}

void Camera::Register() {
    ComponentRegistry::Register<Camera>(kTypeName);
}

Camera* Camera::main() {
    for (Camera* camera : Enabled()) {
        if (camera->CompareTag(kMainCameraTag)) {
            return camera;
        }
    }
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    // Returns a copy, so a caller can enable or disable cameras while looping over the result. The
    // pointers do not own the cameras.
    return Enabled();
}

int Camera::allCamerasCount() {
    return static_cast<int>(Enabled().size());
}

void Camera::OnEnable() {
    auto& cameras = Enabled();
    // A repeated OnEnable keeps the camera's first position. A second entry would count it twice
    // in allCamerasCount().
    if (std::find(cameras.begin(), cameras.end(), this) == cameras.end()) {
        cameras.push_back(this);
    }
}

void Camera::OnDisable() {
    Leave(this);
}

Vector2 Camera::TargetSize() const {
    if (auto* texture = dynamic_cast<Texture2D*>(target_texture_.get())) {
        return {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    }
    if (auto* texture = dynamic_cast<RenderTexture*>(target_texture_.get())) {
        return {static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    }
    // Reached with no target texture, and also when the target is neither of the two texture
    // types.
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

void Camera::Render() {
    // A Texture2D target sets the size used by pixelRect, but it is not drawn into. Returning here
    // also leaves render_count_ alone, so it counts just the passes that had a render texture.
    auto* target = dynamic_cast<RenderTexture*>(target_texture_.get());
    if (target == nullptr) {
        return;
    }
    ++render_count_;
    // With the other clear flags the texels keep what the previous pass or hook left in them.
    if (clear_flags_ == CameraClearFlags::SolidColor) {
        const Color32 clear(background_);
        for (Color32& texel : target->pixels()) {
            texel = clear;
        }
    }
    // A copy: a hook may add or remove hooks.
    const auto hooks = draw_hooks_;
    // A hook removed during this pass still runs in it, and one added now first runs at the next
    // Render().
    for (const auto& [id, hook] : hooks) {
        hook(*this, *target);
    }
}

int Camera::AddDrawHook(DrawHook hook) {
    // Ids count up from 1 and are not handed out again after a removal, so an old id cannot remove
    // a newer hook.
    const int id = next_hook_id_++;
    draw_hooks_.emplace_back(id, std::move(hook));
    return id;
}

void Camera::RemoveDrawHook(int id) {
    std::erase_if(draw_hooks_, [id](const auto& entry) { return entry.first == id; });
}

Rect Camera::pixelRect() const {
    Vector2 size = TargetSize();
    // The edges are clamped, not the width and height, so a viewport hanging over the border is
    // cut off there. On an 800-pixel-wide target, a rect with x 0.5 and width 1 has edges 0.5 and
    // 1.5, clamped to 0.5 and 1, which gives pixels 400 to 800.
    float xMin = Mathf::Clamp01(rect_.xMin()) * size.x;
    float yMin = Mathf::Clamp01(rect_.yMin()) * size.y;
    float xMax = Mathf::Clamp01(rect_.xMax()) * size.x;
    float yMax = Mathf::Clamp01(rect_.yMax()) * size.y;
    // If a far edge ends up before the near one, the viewport becomes empty instead of getting a
    // negative size.
    return Rect::MinMaxRect(xMin, yMin, std::max(xMin, xMax), std::max(yMin, yMax));
}

void Camera::set_pixelRect(const Rect& value) {
    Vector2 size = TargetSize();
    // Stored as fractions of the current target, so the pixel size follows a later change of
    // target. On 800 x 600, a 400 x 300 rect is kept as 0.5 x 0.5. Nothing is clipped here;
    // pixelRect() does that when read.
    rect_ = {value.x / size.x, value.y / size.y, value.width / size.x, value.height / size.y};
}

int32_t Camera::pixelWidth() const {
    return Mathf::RoundToInt(pixelRect().width);
}

int32_t Camera::pixelHeight() const {
    return Mathf::RoundToInt(pixelRect().height);
}

float Camera::aspect() const {
    // A set aspect wins over the viewport's shape until ResetAspect() clears the flag. Otherwise
    // the ratio is worked out on each call, such as 800 / 600 = 1.333, and so follows the target's
    // size.
    if (aspect_set_) {
        return aspect_;
    }
    Rect pixels = pixelRect();
    // An empty viewport has no shape; treat it as square rather than dividing by zero.
    return pixels.height > 0.0f ? pixels.width / pixels.height : 1.0f;
}

void Camera::set_aspect(float value) {
    aspect_ = value;
    aspect_set_ = true;
}

Matrix4x4 Camera::Placement() const {
    const Transform* placement = transform();
    if (placement == nullptr) {
        return Matrix4x4::identity;
    }
    // Unit scale keeps view-space distances in world units, which the depths in viewport and
    // screen points depend on.
    return Matrix4x4::TRS(placement->position(), placement->rotation(), Vector3::one);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    // The z flip is its own inverse, so this product is the exact reverse of
    // cameraToWorldMatrix(); change the two together. For an unrotated camera at the origin, the
    // world point (0, 0, 10) lands at view z -10.
    return Matrix4x4::Scale(Vector3(1.0f, 1.0f, -1.0f)) * Placement().inverse();
}

Matrix4x4 Camera::cameraToWorldMatrix() const {
    return Placement() * Matrix4x4::Scale(Vector3(1.0f, 1.0f, -1.0f));
}

Matrix4x4 Camera::projectionMatrix() const {
    float ratio = aspect();
    if (orthographic_) {
        // The size is half the height, so the width follows from the aspect: size 5 with aspect 2
        // covers x from -10 to 10 and y from -5 to 5.
        float halfWidth = orthographic_size_ * ratio;
        return Matrix4x4::Ortho(-halfWidth, halfWidth, -orthographic_size_, orthographic_size_,
                                near_, far_);
    }
    return Matrix4x4::Perspective(field_of_view_, ratio, near_, far_);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& position) const {
    Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(position);
    Vector4 clip = projectionMatrix() * Vector4(view.x, view.y, view.z, 1.0f);
    // A point in the camera's own plane projects to infinity; keep the engine's arithmetic.
    float x = clip.x / clip.w;
    float y = clip.y / clip.w;
    // Maps -1..1 to 0..1 and turns the backward view z into a positive depth in front. The view
    // point (0, 0, -10) becomes (0.5, 0.5, 10).
    return {(x + 1.0f) * 0.5f, (y + 1.0f) * 0.5f, -view.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position) const {
    return ViewportToScreenPoint(WorldToViewportPoint(position));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& position) const {
    // Unproject the viewport point on the near and far planes and take the point of that line
    // at the requested view depth; this holds for both projections.
    Matrix4x4 inverse = projectionMatrix().inverse();
    // Undoes the 0..1 mapping of WorldToViewportPoint(): 0 goes to -1, 0.5 to 0 and 1 to 1.
    float ndcX = position.x * 2.0f - 1.0f;
    float ndcY = position.y * 2.0f - 1.0f;
    Vector3 nearPoint = inverse.MultiplyPoint(Vector3(ndcX, ndcY, -1.0f));
    Vector3 farPoint = inverse.MultiplyPoint(Vector3(ndcX, ndcY, 1.0f));
    float span = farPoint.z - nearPoint.z;
    // The requested depth is negated because view z points backwards. With planes at 0.3 and 1000
    // and a depth of 10, t is (-10 + 0.3) / -999.7, about 0.0097. A zero span falls back to the
    // near point.
    float t = span != 0.0f ? (-position.z - nearPoint.z) / span : 0.0f;
    // Unclamped, so depths in front of the near plane or beyond the far plane are extrapolated
    // along the line, not pinned to its ends.
    Vector3 view = Vector3::LerpUnclamped(nearPoint, farPoint, t);
    return cameraToWorldMatrix().MultiplyPoint3x4(view);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& position) const {
    Rect pixels = pixelRect();
    // An empty viewport yields 0 on that axis in place of a division by zero.
    float x = pixels.width != 0.0f ? (position.x - pixels.x) / pixels.width : 0.0f;
    float y = pixels.height != 0.0f ? (position.y - pixels.y) / pixels.height : 0.0f;
    return {x, y, position.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& position) const {
    Rect pixels = pixelRect();
    // Nothing is clamped: viewport coordinates outside 0..1 give pixels outside the viewport, and
    // ScreenToViewportPoint() maps them back.
    return {pixels.x + position.x * pixels.width, pixels.y + position.y * pixels.height,
            position.z};
}

Ray Camera::ViewportPointToRay(const Vector3& position) const {
    // The same viewport point is taken at the near and far depths, and the line between them is
    // the ray. The z passed in is ignored. This gives spreading rays in perspective and parallel
    // ones in orthographic projection.
    Vector3 start = ViewportToWorldPoint(Vector3(position.x, position.y, near_));
    Vector3 end = ViewportToWorldPoint(Vector3(position.x, position.y, far_));
    return Ray(start, end - start);
}

Ray Camera::ScreenPointToRay(const Vector3& position) const {
    return ViewportPointToRay(ScreenToViewportPoint(position));
}

void Camera::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw ArgumentError("Camera: fields must be a JSON object");
    }
    if (auto it = fields.find("orthographic"); it != fields.end()) {
        if (!it->is_boolean()) {
            BadField("orthographic", "true or false");
        }
        orthographic_ = it->get<bool>();
    }
    ReadFloat(fields, "orthographicSize", orthographic_size_);
    ReadFloat(fields, "fieldOfView", field_of_view_);
    ReadFloat(fields, "nearClipPlane", near_);
    ReadFloat(fields, "farClipPlane", far_);
    ReadFloat(fields, "depth", depth_);
    float four[4];
    if (auto it = fields.find("rect"); it != fields.end()) {
        if (!ReadFour(*it, four)) {
            BadField("rect", "[x, y, width, height]");
        }
        rect_ = {four[0], four[1], four[2], four[3]};
    }
    if (auto it = fields.find("backgroundColor"); it != fields.end()) {
        if (!ReadFour(*it, four)) {
            BadField("backgroundColor", "[r, g, b, a]");
        }
        background_ = {four[0], four[1], four[2], four[3]};
    }
    if (auto it = fields.find("clearFlags"); it != fields.end()) {
        // The integer test comes first, so 2.0 is refused although its value is in range. The
        // range test then makes the cast below yield one of the four enum values.
        if (!it->is_number_integer() || *it < 1 || *it > 4) {
            BadField("clearFlags", "1 (skybox), 2 (solid colour), 3 (depth) or 4 (nothing)");
        }
        clear_flags_ = static_cast<CameraClearFlags>(it->get<int32_t>());
    }
    if (auto it = fields.find("cullingMask"); it != fields.end()) {
        // Compared as JSON numbers before the conversion, because get<int32_t>() would narrow
        // silently. -1 passes, while 4294967295 is refused even though it has the same 32 bits.
        if (!it->is_number_integer() || *it < std::numeric_limits<int32_t>::min() ||
            *it > std::numeric_limits<int32_t>::max()) {
            BadField("cullingMask", "a 32-bit integer");
        }
        culling_mask_ = it->get<int32_t>();
    }
}

nlohmann::json Camera::SaveFields() const {
    // Keys and shapes must match what LoadFields() reads. A set aspect, the occlusion culling
    // flag, the target texture and the draw hooks are not written, so loading does not bring them
    // back.
    return {
        {"orthographic", orthographic_},
        {"orthographicSize", orthographic_size_},
        {"fieldOfView", field_of_view_},
        {"nearClipPlane", near_},
        {"farClipPlane", far_},
        {"depth", depth_},
        {"rect", {rect_.x, rect_.y, rect_.width, rect_.height}},
        {"backgroundColor", {background_.r, background_.g, background_.b, background_.a}},
        {"clearFlags", static_cast<int32_t>(clear_flags_)},
        {"cullingMask", culling_mask_},
    };
}

}  // namespace engine
