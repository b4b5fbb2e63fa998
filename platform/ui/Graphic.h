// Base of everything a canvas shows: colour, raycast target, the dirty marks that the canvas
// update clears, and the draw order (depth) that decides which graphic lies on top. Nothing is
// drawn; colour fades of control transitions land at once. The canvas update's rebuild ends
// where drawing would begin: a vertex rebuild populates the mesh (OnPopulateMesh), runs the
// object's active mesh modifiers in component order and hands the result to the canvas
// renderer; a material rebuild hands it materialForRendering and mainTexture.
#pragma once

#include <memory>

#include "platform/assets/Shader.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Rect.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector4.h"

namespace engine {

class Camera;
class Canvas;
class CanvasRenderer;
class RectTransform;
class VertexHelper;

class Graphic : public Component {
public:
    const Color& color() const { return color_; }
    void set_color(const Color& color);
    bool raycastTarget() const { return raycast_target_; }
    void set_raycastTarget(bool target) { raycast_target_ = target; }

    // The material it is drawn with: the one set, or else the default material, which every
    // graphic without a material of its own shares ("UI/Default"). Setting none goes back to it.
    Material* material() const;
    void set_material(Handle<Material> material);
    static Material* defaultGraphicMaterial();
    // The material after every active material modifier of the object, in component order,
    // had its turn (GetModifiedMaterial); what the canvas renderer is handed.
    Material* materialForRendering() const;
    // The texture drawn with the material (none for a plain graphic).
    virtual Object* mainTexture() const { return nullptr; }

    RectTransform* rectTransform() const;
    // The nearest enabled canvas on this object or above it.
    Canvas* canvas() const;
    // The render state beside this graphic (added with the graphic).
    CanvasRenderer* canvasRenderer() const;
    // Position in its root canvas's draw order (0 is drawn first), or -1 when not drawn.
    int depth() const;

    // Whether a hit at the screen point counts: every raycast filter on this object and its
    // ancestors must accept it (canvas groups up to one that ignores its parents).
    virtual bool Raycast(const Vector2& screenPoint, Camera* eventCamera) const;

    void SetAllDirty();
    void SetLayoutDirty() { layout_dirty_ = true; }
    void SetVerticesDirty() { vertices_dirty_ = true; }
    void SetMaterialDirty() { material_dirty_ = true; }
    bool IsDirty() const { return layout_dirty_ || vertices_dirty_ || material_dirty_; }
    bool vertsDirty() const { return vertices_dirty_; }
    bool layoutDirty() const { return layout_dirty_; }
    bool materialDirty() const { return material_dirty_; }
    // Brings the graphic up to date and clears the marks; the canvas update calls it.
    virtual void Rebuild();
    // The canvas renderer's material was destroyed since it was handed over.
    bool rendererMaterialLost() const;
    int rebuildCount() const { return rebuild_count_; }

    // Transitions: the renderer's colour (or alpha) becomes the target at once.
    void CrossFadeColor(const Color& target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    void Awake() override;
    void OnEnable() override { SetAllDirty(); }

protected:
    // The graphic's own mesh: one quad over its rect in its colour, vertices bottom left, top
    // left, top right, bottom right with texture coordinates 0 to 1, triangles 0-1-2, 2-3-0.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // Populates, runs the mesh modifiers and hands the mesh to the canvas renderer.
    virtual void UpdateGeometry();
    virtual void UpdateMaterial();
    // The rect transform's rect, or an empty rect for a graphic without one.
    Rect drawRect() const;
    // Adds the quad of the rect with the given texture-coordinate rect (x, y, xMax, yMax).
    void AddQuad(VertexHelper& vh, const Rect& rect, const Vector4& uv) const;

public:
    // Runs OnPopulateMesh and the mesh modifiers into vh, as a vertex rebuild does (for tools
    // and tests that read the mesh without a canvas update).
    void PopulateMeshForRendering(VertexHelper& vh);

    // {"color": [r, g, b, a], "raycastTarget": bool}
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    Color color_ = Color::white;
    Handle<Material> material_;
    bool raycast_target_ = true;
    bool layout_dirty_ = true;
    bool vertices_dirty_ = true;
    bool material_dirty_ = true;
    int rebuild_count_ = 0;
};

}  // namespace engine
