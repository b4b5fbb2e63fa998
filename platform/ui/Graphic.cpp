#include "platform/ui/Graphic.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/RaycastFilter.h"
#include "platform/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() {
    SceneObject* object = sceneObject();
    if (object == nullptr) {
        return;
    }
    if (dynamic_cast<RectTransform*>(object->transform()) == nullptr) {
        object->AddComponent<RectTransform>();
    }
    if (object->GetComponent<CanvasRenderer>() == nullptr) {
        object->AddComponent<CanvasRenderer>();
    }
}

void Graphic::set_color(const Color& color) {
    if (color.r == color_.r && color.g == color_.g && color.b == color_.b && color.a == color_.a) {
        return;
    }
    color_ = color;
    SetVerticesDirty();
}

Material* Graphic::material() const {
    Material* own = material_.get();
    return own != nullptr ? own : defaultGraphicMaterial();
}

void Graphic::set_material(Handle<Material> material) {
    if (material == material_) {
        return;
    }
    material_ = std::move(material);
    SetMaterialDirty();
}

Material* Graphic::defaultGraphicMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto made = std::make_shared<Material>("UI/Default", nullptr, nlohmann::json::object());
        made->set_name("Default UI Material");
        return made;
    }();
    return material.get();
}

RectTransform* Graphic::rectTransform() const {
    return dynamic_cast<RectTransform*>(transform());
}

Canvas* Graphic::canvas() const {
    for (SceneObject* object = sceneObject(); object != nullptr; object = object->parent()) {
        for (Canvas* canvas : object->GetComponents<Canvas>()) {
            if (canvas->enabled()) {
                return canvas;
            }
        }
    }
    return nullptr;
}

CanvasRenderer* Graphic::canvasRenderer() const {
    return GetComponent<CanvasRenderer>();
}

int Graphic::depth() const {
    Canvas* own = canvas();
    if (own == nullptr || !isActiveAndEnabled()) {
        return -1;
    }
    const auto order = own->rootCanvas()->DrawOrder();
    auto at = std::find(order.begin(), order.end(), this);
    return at == order.end() ? -1 : static_cast<int>(at - order.begin());
}

bool Graphic::Raycast(const Vector2& screenPoint, Camera* eventCamera) const {
    if (!isActiveAndEnabled()) {
        return false;
    }
    bool ignoreParentGroups = false;
    for (SceneObject* object = sceneObject(); object != nullptr; object = object->parent()) {
        bool continueUp = true;
        for (const auto& component : object->components()) {
            if (auto* canvas = dynamic_cast<Canvas*>(component.get());
                canvas && canvas->enabled() && canvas->overrideSorting()) {
                continueUp = false;  // a canvas that sorts itself ends the walk
            }
            auto* filter = dynamic_cast<ICanvasRaycastFilter*>(component.get());
            if (filter == nullptr || component->IsDestroyed()) {
                continue;
            }
            if (auto* group = dynamic_cast<CanvasGroup*>(component.get())) {
                if (!group->enabled() || ignoreParentGroups) {
                    continue;
                }
                if (group->ignoreParentGroups()) {
                    ignoreParentGroups = true;
                }
            }
            if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) {
                return false;
            }
        }
        if (!continueUp) {
            break;
        }
    }
    return true;
}

void Graphic::SetAllDirty() {
    SetLayoutDirty();
    SetVerticesDirty();
    SetMaterialDirty();
}

void Graphic::Rebuild() {
    layout_dirty_ = vertices_dirty_ = material_dirty_ = false;
    ++rebuild_count_;
}

void Graphic::CrossFadeColor(const Color& target, float /*duration*/, bool /*ignoreTimeScale*/,
                             bool useAlpha) {
    CanvasRenderer* renderer = canvasRenderer();
    if (renderer == nullptr) {
        return;
    }
    Color next = target;
    if (!useAlpha) {
        next.a = renderer->GetColor().a;
    }
    renderer->SetColor(next);
}

void Graphic::CrossFadeAlpha(float alpha, float /*duration*/, bool /*ignoreTimeScale*/) {
    if (CanvasRenderer* renderer = canvasRenderer()) {
        renderer->SetAlpha(alpha);
    }
}

void Graphic::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "Graphic");
    Color color = color_;
    if (ui_detail::ReadColor(fields, "color", color)) {
        set_color(color);
    }
    ui_detail::ReadBool(fields, "raycastTarget", raycast_target_);
}

nlohmann::json Graphic::SaveFields() const {
    return {{"color", ui_detail::Json(color_)}, {"raycastTarget", raycast_target_}};
}

}  // namespace engine
