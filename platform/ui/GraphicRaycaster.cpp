/*
 * Finds the graphics of one canvas that lie under the pointer and appends them to the caller's
 * result list. Raycast works in two passes: the first walks the root canvas's draw order and
 * collects the graphics that contain the point, the second goes through them from top to bottom,
 * drops those turned away or behind the ray and fills in the results. The event camera may be
 * null, as it is for an overlay canvas, and the helpers then work in plain screen coordinates.
 */
#include "platform/ui/GraphicRaycaster.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

namespace engine {
namespace {

struct Hit {
    Graphic* graphic;
    int depth;
};

// The edges count as inside: a viewport coordinate of exactly 0 or 1, or a pixel equal to the
// screen width, still passes.
bool OutsideView(Camera* camera, const Vector2& p) {
    if (camera != nullptr) {
        const Vector3 viewport = camera->ScreenToViewportPoint(Vector3(p.x, p.y, 0.0f));
        return viewport.x < 0.0f || viewport.x > 1.0f || viewport.y < 0.0f || viewport.y > 1.0f;
    }
    return p.x < 0.0f || p.y < 0.0f || p.x > static_cast<float>(Screen::width()) ||
           p.y > static_cast<float>(Screen::height());
}

// Whether the graphic faces the viewer (a graphic turned away is not hit).
bool FacesViewer(const Transform& graphic, Camera* camera) {
    if (camera == nullptr) {
        return Vector3::Dot(Vector3::forward, graphic.forward()) > 0.0f;
    }
    const Transform* eye = camera->transform();
    const Vector3 nearOffset = eye->forward() * camera->nearClipPlane();
    // Measured from the near plane, not from the eye: with the eye at z 0 looking along +z, near
    // plane 1 and a graphic at z 10, a graphic facing +z gives 9 and passes, one turned round
    // gives -9.
    return Vector3::Dot(graphic.position() - eye->position() - nearOffset, graphic.forward()) >=
           0.0f;
}

}  // namespace

Canvas* GraphicRaycaster::canvas() const {
    return GetComponent<Canvas>();
}

Camera* GraphicRaycaster::eventCamera() const {
    Canvas* own = canvas();
    if (own == nullptr || own->isOverlay()) {
        return nullptr;
    }
    // The camera comes from the root canvas, so a nested canvas is tested through the same camera
    // as its root.
    return own->rootCanvas()->worldCamera();
}

int GraphicRaycaster::sortOrderPriority() const {
    Canvas* own = canvas();
    return own && own->isOverlay() ? own->effectiveSortingOrder()
                                   : BaseRaycaster::sortOrderPriority();
}

int GraphicRaycaster::renderOrderPriority() const {
    Canvas* own = canvas();
    return own && own->isOverlay() ? 0 : BaseRaycaster::renderOrderPriority();
}

const BaseRaycaster* GraphicRaycaster::rootRaycaster() const {
    Canvas* own = canvas();
    if (own == nullptr) {
        return this;
    }
    Canvas* root = own->rootCanvas();
    if (auto* rootCaster = root->GetComponent<GraphicRaycaster>()) {
        return rootCaster;
    }
    return this;
}

void GraphicRaycaster::Raycast(const PointerEventData& eventData,
                               std::vector<RaycastResult>& results) {
    Canvas* own = canvas();
    if (own == nullptr || !isActiveAndEnabled()) {
        return;
    }
    Camera* camera = eventCamera();
    const Vector2 point = eventData.position;
    if (OutsideView(camera, point)) {
        return;
    }
    std::vector<Hit> hits;
    const auto order = own->rootCanvas()->DrawOrder();
    for (size_t i = 0; i < order.size(); ++i) {
        Graphic* graphic = order[i];
        const RectTransform* rect = graphic->rectTransform();
        // The draw order spans the whole root canvas, so graphics that belong to another canvas
        // nested in it are passed over here.
        if (!graphic->raycastTarget() || rect == nullptr || graphic->canvas() != own) {
            continue;
        }
        if (!RectTransformUtility::RectangleContainsScreenPoint(*rect, point, camera)) {
            continue;
        }
        if (camera != nullptr &&
            camera->WorldToScreenPoint(rect->position()).z > camera->farClipPlane()) {
            continue;
        }
        if (graphic->Raycast(point, camera)) {
            // The index in the root's order serves as depth, which keeps depths comparable between
            // canvases under one root.
            hits.push_back({graphic, static_cast<int>(i)});
        }
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const Hit& a, const Hit& b) { return a.depth > b.depth; });

    const Ray ray = RectTransformUtility::ScreenPointToRay(camera, point);
    // Results may already hold hits of other raycasters; counting from here makes this call's
    // indices start at 0.
    const size_t first = results.size();
    for (const Hit& hit : hits) {
        const Transform* placed = hit.graphic->transform();
        if (ignore_reversed_graphics_ && !FacesViewer(*placed, camera)) {
            continue;
        }
        const Vector3 forward = placed->forward();
        float distance = 0.0f;
        if (camera != nullptr && own->renderMode() != RenderMode::ScreenSpaceOverlay) {
            const float along = Vector3::Dot(forward, ray.direction);
            // A ray parallel to the graphic's plane never meets it, and the division below would
            // be by zero.
            if (along == 0.0f) {
                continue;
            }
            // Ray and plane intersection: from z 0 along +z to a graphic at z 10 gives 10 / 1 =
            // 10. A reversed graphic gives -10 / -1, the same distance.
            distance = Vector3::Dot(forward, placed->position() - ray.origin) / along;
            if (distance < 0.0f) {
                continue;
            }
        }
        RaycastResult result;
        result.gameObject = HandleOf(hit.graphic->sceneObject());
        result.module =
            Handle<BaseRaycaster>(std::static_pointer_cast<BaseRaycaster>(shared_from_this()));
        result.distance = distance;
        result.index = static_cast<float>(results.size() - first);
        result.depth = hit.depth;
        result.sortingLayer = own->sortingLayerID();
        result.sortingOrder = own->effectiveSortingOrder();
        result.worldPosition = ray.origin + ray.direction * distance;
        result.worldNormal = -forward;
        result.screenPosition = point;
        results.push_back(std::move(result));
    }
}

void GraphicRaycaster::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "GraphicRaycaster");
    ui_detail::ReadBool(fields, "ignoreReversedGraphics", ignore_reversed_graphics_);
}

nlohmann::json GraphicRaycaster::SaveFields() const {
    return {{"ignoreReversedGraphics", ignore_reversed_graphics_}};
}

}  // namespace engine
