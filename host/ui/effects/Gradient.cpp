/*
 * Colours a mesh in two passes: the first finds the least and greatest projection over the
 * triangle stream, the second sets each vertex's colour by its place between them. The stream
 * comes from a shared pool and serves for measuring only. Colours are written back through the
 * builder by index, so vertices and triangles keep their number and order.
 */
#include "host/ui/effects/Gradient.h"

#include <nlohmann/json.hpp>

#include "host/ui/ListPool.h"
#include "host/ui/effects/EffectFields.h"
#include "platform/ui/UIVertex.h"
#include "platform/ui/VertexHelper.h"

using engine::UIVertex;
using Quillet::UGUI::Collections::ListPool;

namespace {

// The direction need not have length 1: its length scales projections and range alike and cancels
// in the division.
float Project(const engine::Vector3& p, const engine::Vector3& d) {
    return p.x * d.x + p.y * d.y + p.z * d.z;
}

// top + t * (bottom - top), the difference a signed integer, the sum truncated toward zero.
uint8_t Blend(uint8_t top, uint8_t bottom, float t) {
    // Signed, because bottom may be less than top: from 255 to 0 at t 0.5 gives 127.5, stored as
    // 127.
    const int difference = static_cast<int>(bottom) - static_cast<int>(top);
    const float value = static_cast<float>(top) + t * static_cast<float>(difference);
    return static_cast<uint8_t>(static_cast<int>(value));
}

}  // namespace

void Gradient::ModifyMesh(engine::VertexHelper& vh) {
    if (!IsActive() || vh.currentVertCount() == 0) {
        return;
    }
    auto stream = ListPool<UIVertex>::Get();
    vh.GetUIVertexStream(*stream);
    float least = 0.0f;
    float greatest = 0.0f;
    // The first vertex sets both bounds. Starting from 0 would stretch a range of 50 to 100 into 0
    // to 100.
    bool first = true;
    for (const UIVertex& v : *stream) {
        const float p = Project(v.position, gradientDir);
        if (first || p < least) {
            least = p;
        }
        if (first || p > greatest) {
            greatest = p;
        }
        first = false;
    }
    ListPool<UIVertex>::Recycle(std::move(stream));
    const float range = greatest - least;
    UIVertex v;
    for (int i = 0; i < vh.currentVertCount(); ++i) {
        vh.PopulateUIVertex(v, i);
        // With the direction (0, -1, 0), heights 100, 75 and 0 project to -100, -75 and 0 and give
        // t 0, 0.25 and 1.
        float t = range != 0.0f ? (Project(v.position, gradientDir) - least) / range : 0.0f;
        t = t >= 0.0f ? (t <= 1.0f ? t : 1.0f) : 0.0f;  // NaN goes to 0 too
        // Replaces the vertex's former colour, alpha included.
        v.color = {Blend(topColor.r, bottomColor.r, t), Blend(topColor.g, bottomColor.g, t),
                   Blend(topColor.b, bottomColor.b, t), Blend(topColor.a, bottomColor.a, t)};
        vh.SetUIVertex(v, i);
    }
}

void Gradient::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    effect_fields::Read(fields, "topColor", topColor);
    effect_fields::Read(fields, "bottomColor", bottomColor);
    widget_fields::Read(fields, "gradientDir", gradientDir);
}

nlohmann::json Gradient::SaveFields() const {
    return {{"topColor", effect_fields::Json(topColor)},
            {"bottomColor", effect_fields::Json(bottomColor)},
            {"gradientDir", widget_fields::Json(gradientDir)}};
}
