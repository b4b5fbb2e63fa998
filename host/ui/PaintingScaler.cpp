/*
 * Moves and zooms paintings inside a display area so that the view blends from one region to
 * another. Snapshoot records the region each painting shows now, keyed by instance ID;
 * UpdatePaintings blends from there to the named frame, or to the whole painting, by the tween
 * value. The setters only mark the layout for rebuild. Taking the snapshot before changing the
 * frame name makes the blend start from the current view.
 */
#include "host/ui/PaintingScaler.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "host/ui/WidgetFields.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/AspectRatioFitter.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;

constexpr const char* kFramePath = "frameContain/";

bool HasArea(const Rect& r) {
    return r.width != 0.0f && r.height != 0.0f;
}

Vector2 Centre(const Rect& r) {
    return {r.x + r.width / 2.0f, r.y + r.height / 2.0f};
}

float Blend(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

void PaintingScaler::Register() {
    engine::ComponentRegistry::Register<PaintingScaler>(kTypeName);
}

RectTransform* PaintingScaler::area() {
    // Looked up again whenever the cached handle is no longer alive; fitter() works the same way
    // but may still return null.
    if (!m_Rect.alive()) {
        m_Rect = engine::HandleOf(rectTransform());
    }
    return m_Rect.get();
}

engine::AspectRatioFitter* PaintingScaler::fitter() {
    if (!m_Fitter.alive()) {
        engine::SceneObject* object = sceneObject();
        m_Fitter =
            engine::HandleOf(object ? object->GetComponent<engine::AspectRatioFitter>() : nullptr);
    }
    return m_Fitter.get();
}

void PaintingScaler::SetDirty() {
    // Changes made while inactive are not lost, because OnEnable marks the layout again.
    if (IsActive()) {
        engine::LayoutRebuilder::MarkLayoutForRebuild(area());
    }
}

void PaintingScaler::set_FrameName(std::string name) {
    m_targetFrameName = std::move(name);
    SetDirty();
}

void PaintingScaler::set_Tween(float tween) {
    m_tween = tween;
    SetDirty();
}

void PaintingScaler::OnEnable() {
    SetDirty();
}

void PaintingScaler::OnRectTransformDimensionsChange() {
    SetDirty();
}

void PaintingScaler::Snapshoot() {
    // Old regions go first, so a display without a size leaves no snapshot at all.
    frameRects.clear();
    RectTransform* display = area();
    if (display == nullptr) {
        return;
    }
    const Vector2 size = display->rect().size();
    if (size.x == 0.0f || size.y == 0.0f) {
        return;
    }
    for (int i = 0; i < display->childCount(); ++i) {
        auto* painting = dynamic_cast<RectTransform*>(display->GetChild(i));
        if (painting == nullptr) {
            continue;
        }
        const float sx = painting->localScale().x;
        const float sy = painting->localScale().y;
        // A painting scaled flat shows no region; recording one would divide by zero.
        if (sx == 0.0f || sy == 0.0f) {
            continue;
        }
        const Rect own = painting->rect();
        const Vector2 pivot = painting->pivot();
        // Dividing by the scale gives the visible size in the painting's own units, centred on its
        // pivot. An 800x600 display over a 1600x1200 painting at scale 2 and pivot 0.5 records
        // 400x300 with its corner at (600, 450).
        const float w = size.x / sx;
        const float h = size.y / sy;
        frameRects[painting->GetInstanceID()] =
            Rect(own.width * pivot.x - w / 2.0f, own.height * pivot.y - h / 2.0f, w, h);
    }
}

void PaintingScaler::CleanSnapShoot() {
    frameRects.clear();
    SetDirty();
}

void PaintingScaler::UpdatePaintings() {
    RectTransform* display = area();
    engine::AspectRatioFitter* ratio = fitter();
    if (display == nullptr || ratio == nullptr) {
        throw engine::NullReferenceError();
    }
    // The stored tween may lie outside 0 to 1; it is limited only here.
    const float t = std::clamp(m_tween, 0.0f, 1.0f);
    for (int i = 0; i < display->childCount(); ++i) {
        auto* painting = dynamic_cast<RectTransform*>(display->GetChild(i));
        const engine::SceneObject* object = painting ? painting->sceneObject() : nullptr;
        if (object == nullptr || !object->activeSelf()) {
            continue;
        }
        const Rect own = painting->rect();
        const Rect whole(0.0f, 0.0f, own.width, own.height);
        const auto snapped = frameRects.find(painting->GetInstanceID());
        // A painting without a snapshot starts from its whole area, and one without the named
        // frame ends there.
        const Rect from = snapped != frameRects.end() ? snapped->second : whole;
        Rect to = whole;
        if (!m_targetFrameName.empty()) {
            const auto* frame =
                dynamic_cast<RectTransform*>(painting->Find(kFramePath + m_targetFrameName));
            if (frame != nullptr) {
                const Vector2 size = frame->rect().size();
                // The corner is measured from the painting's lower left, taking anchoredPosition
                // as the frame's centre. In a 1600x1200 painting, anchor 0.5, position (-200, 100)
                // and size 400x300 give centre (600, 700) and corner (400, 550).
                const Vector2 corner =
                    frame->anchoredPosition() +
                    Vector2(own.width * frame->anchorMin().x, own.height * frame->anchorMin().y) -
                    size / 2.0f;
                to = Rect(corner, size);
            }
        }
        // An empty region has no ratio; the painting keeps its view and the others go on.
        if (!HasArea(from) || !HasArea(to)) {
            continue;
        }
        painting->set_anchoredPosition(Vector2::zero);
        const float fromRatio = from.width / from.height;
        const float toRatio = to.width / to.height;
        // The fitter resizes the display as its ratio is set, so each end's width can be measured
        // in turn. The blended ratio must be set last, as it is the one that stays.
        ratio->set_aspectRatio(fromRatio);
        const float w1 = display->rect().width;
        ratio->set_aspectRatio(toRatio);
        const float w2 = display->rect().width;
        ratio->set_aspectRatio(Blend(fromRatio, toRatio, t));
        // Each end's scale makes its region as wide as the display. Widths of 1000 over a region
        // of 1600 and 500 over one of 400 give 0.625 and 1.25, so a tween of 0.5 gives 0.9375.
        const float s = Blend(w1 / from.width, w2 / to.width, t);
        painting->set_localScale({s, s, 1.0f});
        const Vector2 a = Centre(from);
        const Vector2 b = Centre(to);
        // The pivot is the region's centre as a fraction of the painting; with the anchored
        // position at zero, that point sits on the anchor. Centres at 800 and 400 of 1600 give 0.5
        // and 0.25, halfway 0.375.
        painting->set_pivot({Blend(a.x / own.width, b.x / own.width, t),
                             Blend(a.y / own.height, b.y / own.height, t)});
    }
}

void PaintingScaler::LoadFields(const nlohmann::json& fields) {
    if (!widget_fields::CheckObject(fields, kTypeName)) {
        return;
    }
    if (const auto* name = widget_fields::Find(fields, "m_targetFrameName")) {
        // An explicit null clears the name and so selects the whole painting, while an absent key
        // keeps the current name.
        if (name->is_null()) {
            m_targetFrameName.clear();
        } else if (!name->is_string()) {
            widget_fields::Bad("m_targetFrameName", "must be a string");
        } else {
            m_targetFrameName = name->get<std::string>();
        }
    }
    widget_fields::Read(fields, "m_tween", m_tween);
}

nlohmann::json PaintingScaler::SaveFields() const {
    return {{"m_targetFrameName", m_targetFrameName}, {"m_tween", m_tween}};
}
