/*
 * Pushes the corners of each triangle outward by the outline width, extends the texture
 * coordinates to match and stores the triangle's former uv bounds in the vertices. ModifyMesh does
 * this on the triangle stream. OnEnable calls SetMat, which provides the outline material and the
 * canvas channels that carry the bounds, then _Refresh, which hands colour and width to the
 * material and marks the graphic dirty. Mesh and material both use OutlineWidth, so after a change
 * _Refresh must run for them to agree.
 */
#include "host/ui/effects/LOutLine.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "host/ui/effects/EffectFields.h"
#include "host/ui/effects/EffectTexts.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/VertexHelper.h"

using engine::AdditionalCanvasShaderChannels;
using engine::UIVertex;
using engine::Vector2;
using engine::Vector4;

// One working buffer shared by all instances and refilled in each ModifyMesh, so two calls must
// not overlap.
std::vector<UIVertex> LOutLine::m_VetexList;

namespace {

// The Part's bound for a direction too short to normalise; an edge that short also adds no
// texture-coordinate term (dividing by its length would give NaN or a huge step).
constexpr float kTiny = 0.00001f;

float Length(const Vector2& v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

// A vector of almost no length becomes zero, so it loses the comparison of edge directions in
// _ProcessVertices.
Vector2 Normalized(const Vector2& v) {
    const float length = Length(v);
    return length > kTiny ? Vector2(v.x / length, v.y / length) : Vector2(0.0f, 0.0f);
}

Vector2 XY(const engine::Vector3& v) {
    return {v.x, v.y};
}

Vector2 XY(const Vector4& v) {
    return {v.x, v.y};
}

// uv / |edge| * step, or nothing for an edge of (almost) no length.
Vector2 Term(const Vector2& uv, const Vector2& edge, float step) {
    const float length = Length(edge);
    // Written as a negated comparison so that a NaN length is caught as well.
    if (!(length > kTiny)) {
        return {0.0f, 0.0f};
    }
    return {uv.x / length * step, uv.y / length * step};
}

}  // namespace

void LOutLine::ModifyMesh(engine::VertexHelper& vh) {
    vh.GetUIVertexStream(m_VetexList);
    _ProcessVertices(m_VetexList);
    // The old mesh is cleared after it has been read and before the new one goes in; otherwise
    // both would be drawn. The stream has three vertices per triangle, so a corner can move
    // without pulling on a neighbour.
    vh.Clear();
    vh.AddUIVertexTriangleStream(m_VetexList);
}

void LOutLine::_ProcessVertices(std::vector<UIVertex>& list) const {
    const auto width = static_cast<float>(OutlineWidth);
    // Adding 3 to i, not subtracting it from the size, keeps the unsigned arithmetic right for an
    // empty list; an incomplete last triangle is skipped.
    for (size_t i = 0; i + 3 <= list.size(); i += 3) {
        UIVertex* v[3] = {&list[i], &list[i + 1], &list[i + 2]};
        const Vector2 p1 = XY(v[0]->position), p2 = XY(v[1]->position), p3 = XY(v[2]->position);
        const Vector2 t1 = XY(v[0]->uv0), t2 = XY(v[1]->uv0), t3 = XY(v[2]->uv0);
        // The middle of the bounding box, not the mean of the corners. For (0,0), (0,10), (10,10)
        // it is (5,5), and each corner moves away from it on both axes.
        const Vector2 centre((std::min({p1.x, p2.x, p3.x}) + std::max({p1.x, p2.x, p3.x})) / 2.0f,
                             (std::min({p1.y, p2.y, p3.y}) + std::max({p1.y, p2.y, p3.y})) / 2.0f);
        const Vector2 first = Normalized(p2 - p1);
        const Vector2 second = Normalized(p3 - p2);
        Vector2 triX, uvX, triY, uvY;
        // The edge lying more along x serves for the horizontal step, the other for the vertical.
        // In the triangle above, the second edge (10,0) becomes triX and the first (0,10) triY.
        if (std::fabs(first.x) > std::fabs(second.x)) {
            triX = p2 - p1, uvX = t2 - t1, triY = p3 - p2, uvY = t3 - t2;
        } else {
            triX = p3 - p2, uvX = t3 - t2, triY = p2 - p1, uvY = t2 - t1;
        }
        // Taken from the copies t1 to t3, so these are the bounds before the loop below widens the
        // coordinates.
        const Vector2 uvMin(std::min({t1.x, t2.x, t3.x}), std::min({t1.y, t2.y, t3.y}));
        const Vector2 uvMax(std::max({t1.x, t2.x, t3.x}), std::max({t1.y, t2.y, t3.y}));
        // The sign makes the result independent of the way an edge runs: reversing it flips both
        // uvX and sx, and the product stays the same.
        const float sx = triX.x > 0.0f ? 1.0f : -1.0f;
        const float sy = triY.y > 0.0f ? 1.0f : -1.0f;
        for (UIVertex* vertex : v) {
            const float dx = vertex->position.x > centre.x ? width : -width;
            const float dy = vertex->position.y > centre.y ? width : -width;
            vertex->position.x += dx;
            vertex->position.y += dy;
            // With triX (10,0), uvX (0.5,0) and width 2, a right-hand corner gains 0.5 / 10 * 2 =
            // 0.1 in u. Both terms are added because an edge may change u and v together.
            const Vector2 grow = Term(uvX, triX, dx * sx) + Term(uvY, triY, dy * sy);
            vertex->uv0.x += grow.x;
            vertex->uv0.y += grow.y;
            // The lower bound goes in uv1.xy and the upper in tangent.zw, over what was there.
            // SetMat turns on these two channels, and the shader has to read the bounds from the
            // same places.
            vertex->uv1 = Vector4(uvMin.x, uvMin.y, 0.0f, 0.0f);
            vertex->tangent = Vector4(0.0f, 0.0f, uvMax.x, uvMax.y);
        }
    }
}

void LOutLine::OnEnable() {
    BaseMeshEffect::OnEnable();
    SetMat();
}

void LOutLine::SetMat() {
    engine::Graphic* target = graphic();
    if (target == nullptr) {
        return;
    }
    engine::Material* current = target->material();
    // The name marks an outline material, so a graphic that already has one keeps it and no second
    // is made.
    if (current == nullptr || current->name() != effect_texts::kOutlineMaterial) {
        // Read before the material is replaced, so that a graphic greyed by a material of that
        // name stays grey through the _IsGray flag.
        const bool wasGray = current != nullptr && current->name() == effect_texts::kGrayShader;
        if (auto shader = engine::Shader::Find(effect_texts::kOutlineShader)) {
            auto made = std::make_shared<engine::Material>(std::move(shader));
            made->set_name(effect_texts::kOutlineMaterial);
            if (wasGray) {
                made->SetInt(effect_texts::kIsGray, 1);
            }
            target->set_material(made);
        } else {
            engine::Log::Error(std::string(effect_texts::kShaderMissing) +
                               effect_texts::kOutlineShader);
        }
    }
    if (engine::Canvas* canvas = target->canvas()) {
        AdditionalCanvasShaderChannels channels = canvas->additionalShaderChannels();
        // The needed channels are added to those already on, so channels other graphics on the
        // canvas use stay on.
        for (auto needed :
             {AdditionalCanvasShaderChannels::Tangent, AdditionalCanvasShaderChannels::TexCoord1}) {
            if (!engine::HasChannel(channels, needed)) {
                channels = channels | needed;
            }
        }
        canvas->set_additionalShaderChannels(channels);
    }
    // Comes last because it reads the graphic's material again and must find the new one.
    _Refresh();
}

// Without the outline shader the graphic keeps a material that may be shared (the default one),
// so nothing is set on it; the vertices are still processed.
void LOutLine::_Refresh() {
    engine::Graphic* target = graphic();
    if (target == nullptr) {
        return;
    }
    engine::Material* current = target->material();
    if (current != nullptr && current->name() == effect_texts::kOutlineMaterial) {
        current->SetColor(effect_texts::kOutlineColor, OutlineColor);
        current->SetFloat(effect_texts::kOutlineWidth, static_cast<float>(OutlineWidth));
    }
    // Marks the mesh for rebuilding as well, so the vertices are grown again with the present
    // width.
    target->SetAllDirty();
}

// Sets the members only; the material takes them at the next _Refresh.
void LOutLine::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    effect_fields::Read(fields, "OutlineColor", OutlineColor);
    widget_fields::Read(fields, "OutlineWidth", OutlineWidth);
}

nlohmann::json LOutLine::SaveFields() const {
    return {{"OutlineColor", effect_fields::Json(OutlineColor)}, {"OutlineWidth", OutlineWidth}};
}
