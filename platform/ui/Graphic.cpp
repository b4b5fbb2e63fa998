/*
 * Base behaviour of a drawable interface element: it tracks what has changed, rebuilds its mesh
 * and material on demand, and answers hit tests. Setters only leave dirty marks; Rebuild later
 * consumes them, producing geometry through OnPopulateMesh and the mesh modifiers, and the
 * material through the material modifiers. Both results go to the CanvasRenderer on the same
 * object, which Awake adds if it is missing. Cross fades bypass this path and write to the
 * renderer directly.
 */
#include "platform/ui/Graphic.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasRenderer.h"
#include "platform/render/Mesh.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/MeshModifier.h"
#include "platform/ui/RaycastFilter.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/VertexHelper.h"

namespace engine {
namespace {

// The modifiers of an object that take part: components active and enabled, in order.
template <class Interface, class F>
void ForEachActive(const SceneObject* object, F&& f) {
    if (object == nullptr) {
        return;
    }
    for (const auto& component : object->components()) {
        auto* modifier = dynamic_cast<Interface*>(component.get());
        if (modifier != nullptr && !component->IsDestroyed() && component->isActiveAndEnabled()) {
            f(*modifier);
        }
    }
}

}  // namespace

// Adds only what is missing, so an existing RectTransform or CanvasRenderer keeps its settings.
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

// Only the vertices are marked, because the colour is baked into them by AddQuad; an equal colour
// costs no rebuild.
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

// One instance serves every graphic without a material of its own, so changing it changes all of
// them.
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

// The nearest enabled canvas wins, starting with this object itself; disabled ones are passed
// over.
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

// The position in the root canvas's draw order, found by a linear search: the third graphic drawn
// gets 2. A result of -1 means it has no canvas, is inactive, or is not in that order.
int Graphic::depth() const {
    Canvas* own = canvas();
    if (own == nullptr || !isActiveAndEnabled()) {
        return -1;
    }
    const auto order = own->rootCanvas()->DrawOrder();
    auto at = std::find(order.begin(), order.end(), this);
    return at == order.end() ? -1 : static_cast<int>(at - order.begin());
}

// Asks the filters on this object and its ancestors, and a single refusal is enough to fail.
// Neither the rectangle nor the raycast target flag is tested here, so with no filters an active
// graphic accepts any point; callers must check those themselves.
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
                // Only groups are skipped once the flag is set; other filters further up are still
                // asked.
                if (!group->enabled() || ignoreParentGroups) {
                    continue;
                }
                // The group that sets the flag is itself still asked below. With such a group on a
                // child and another on its parent, the child's decides and the parent's is
                // skipped.
                if (group->ignoreParentGroups()) {
                    ignoreParentGroups = true;
                }
            }
            if (!filter->IsRaycastLocationValid(screenPoint, eventCamera)) {
                return false;
            }
        }
        // Checked after the component loop, so filters sitting beside the self-sorting canvas
        // still have their say.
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

// Modifiers form a chain in component order, each receiving the previous one's result, so
// reordering components can change the outcome. A final material that is no longer alive becomes
// null.
Material* Graphic::materialForRendering() const {
    Material* current = material();
    ForEachActive<IMaterialModifier>(sceneObject(), [&current](IMaterialModifier& modifier) {
        current = modifier.GetModifiedMaterial(current);
    });
    return Object::IsAlive(current) ? current : nullptr;
}

// The marks are cleared first, so a mark set while rebuilding asks for the next update.
void Graphic::Rebuild() {
    const bool vertices = vertices_dirty_;
    // A renderer that lost its material gets it again even when nothing here was marked.
    const bool material = material_dirty_ || rendererMaterialLost();
    layout_dirty_ = vertices_dirty_ = material_dirty_ = false;
    ++rebuild_count_;
    if (vertices) {
        UpdateGeometry();
    }
    if (material) {
        UpdateMaterial();
    }
}

bool Graphic::rendererMaterialLost() const {
    const CanvasRenderer* renderer = canvasRenderer();
    return renderer != nullptr && renderer->materialLost();
}

// Clearing comes first because the builder still holds the previous graphic's mesh. Modifiers then
// work on the finished output of OnPopulateMesh, each seeing the changes of those before it.
void Graphic::PopulateMeshForRendering(VertexHelper& vh) {
    vh.Clear();
    OnPopulateMesh(vh);
    ForEachActive<IMeshModifier>(sceneObject(), [&vh](IMeshModifier& modifier) {
        modifier.ModifyMesh(vh);
    });
}

// One builder and one mesh serve every graphic's rebuild (main thread only), so rebuilds reuse
// their storage; the canvas renderer copies the mesh into its own.
void Graphic::UpdateGeometry() {
    CanvasRenderer* renderer = canvasRenderer();
    if (renderer == nullptr) {
        return;
    }
    static VertexHelper builder;
    static const std::shared_ptr<Mesh> worker = std::make_shared<Mesh>("Graphic worker mesh");
    // Code run from here must not rebuild another graphic, as that would clear this same builder
    // while it is being filled.
    PopulateMeshForRendering(builder);
    builder.FillMesh(*worker);
    renderer->SetMesh(*worker);
}

void Graphic::UpdateMaterial() {
    if (CanvasRenderer* renderer = canvasRenderer()) {
        renderer->SetMaterial(materialForRendering(), mainTexture());
    }
}

Rect Graphic::drawRect() const {
    const RectTransform* rect = rectTransform();
    return rect != nullptr ? rect->rect() : Rect();
}

// uv holds the minimum corner in x, y and the maximum in z, w. Vertices run from (xMin, yMin)
// through (xMin, yMax) and (xMax, yMax) to (xMax, yMin). Indices count from the vertices already
// present, so several quads can share one helper: with 4 there, the triangles are 4, 5, 6 and 6,
// 7, 4.
void Graphic::AddQuad(VertexHelper& vh, const Rect& r, const Vector4& uv) const {
    const Color32 tint(color_);
    const int start = vh.currentVertCount();
    vh.AddVert(Vector3(r.xMin(), r.yMin(), 0.0f), tint, Vector4(uv.x, uv.y));
    vh.AddVert(Vector3(r.xMin(), r.yMax(), 0.0f), tint, Vector4(uv.x, uv.w));
    vh.AddVert(Vector3(r.xMax(), r.yMax(), 0.0f), tint, Vector4(uv.z, uv.w));
    vh.AddVert(Vector3(r.xMax(), r.yMin(), 0.0f), tint, Vector4(uv.z, uv.y));
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start + 2, start + 3, start);
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    AddQuad(vh, drawRect(), Vector4(0.0f, 0.0f, 1.0f, 1.0f));
}

// Takes effect at once, whatever the duration. Only the renderer's colour changes, so color_ keeps
// its value and no rebuild is asked for. Without useAlpha the renderer's alpha is kept: a target
// alpha of 0 over a current 0.5 leaves 0.5.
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
    // Going through set_color marks the vertices when the loaded colour differs; the raycast flag
    // affects no mesh and is written directly.
    if (ui_detail::ReadColor(fields, "color", color)) {
        set_color(color);
    }
    ui_detail::ReadBool(fields, "raycastTarget", raycast_target_);
}

// Writes the same two keys LoadFields reads; the material is not among them.
nlohmann::json Graphic::SaveFields() const {
    return {{"color", ui_detail::Json(color_)}, {"raycastTarget", raycast_target_}};
}

}  // namespace engine
