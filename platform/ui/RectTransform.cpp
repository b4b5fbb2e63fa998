/*
 * Keeps a rect's local position in step with its anchors, pivot, size and parent rectangle. The
 * anchored position is the value that is kept, and the local x and y are derived from it. Most
 * setters go through ChangeGeometry, which syncs the tree, applies the change, lays out the
 * children again and reports a new size. Moves made through the base Transform arrive in
 * OnPlacementChanged, which turns them back into an anchored position. The applying_ flag
 * separates the rect's own writes from those moves.
 */
#include "platform/ui/RectTransform.h"

#include <nlohmann/json.hpp>

#include "platform/core/SceneObject.h"
#include "platform/ui/JsonFields.h"
#include "platform/ui/UIBehaviour.h"

namespace engine {
namespace {

bool SameXY(const Vector3& a, const Vector3& b) {
    // z is left out because the layout governs x and y alone.
    return a.x == b.x && a.y == b.y;
}

template <class F>
void ForEachChildRect(const RectTransform& rect, F&& f) {
    SceneObject* object = rect.sceneObject();
    if (object == nullptr) {
        return;
    }
    const auto children = object->children();  // a relayout never reparents, but be safe
    for (const auto& child : children) {
        // A child with a plain Transform is skipped along with everything below it; a rect under
        // such a child has a zero parent rectangle and does not depend on this one.
        if (auto* childRect = dynamic_cast<RectTransform*>(child->transform())) {
            f(*childRect);
        }
    }
}

}  // namespace

RectTransform::RectTransform() = default;

RectTransform::ReapplyDrivenProperties& RectTransform::reapplyDrivenProperties() {
    static ReapplyDrivenProperties event;
    return event;
}

Rect RectTransform::parentRect() const {
    if (const auto* up = dynamic_cast<const RectTransform*>(parent())) {
        return up->rect();
    }
    // With a zero rectangle the anchors add nothing, so a root's size is its sizeDelta.
    return Rect::zero;
}

Rect RectTransform::rect() const {
    const Rect outer = parentRect();
    // With a parent 200 wide, anchors 0.25 to 0.75 and a sizeDelta of 20, the width is 20 + 100 =
    // 120. The pivot is the origin, so at pivot 0.5 x runs from -60 to 60.
    const Vector2 size = size_delta_ + Vector2::Scale(outer.size(), anchor_max_ - anchor_min_);
    return Rect(-Vector2::Scale(pivot_, size), size);
}

Vector2 RectTransform::AnchorReference() const {
    const Rect outer = parentRect();
    // The point between the anchors, weighted by the pivot, from which anchored_ is measured. In a
    // parent spanning -100 to 100, anchors 0 and 1 with pivot 0.25 give -50.
    const Vector2 anchor = anchor_min_ + Vector2::Scale(anchor_max_ - anchor_min_, pivot_);
    return outer.min() + Vector2::Scale(outer.size(), anchor);
}

void RectTransform::Sync() const {
    // The first sync derives anchored_ from the local position, so it must happen before any
    // anchor, pivot or parent size changes; later it would measure from the new reference.
    if (synced_) {
        return;
    }
    known_local_ = localPosition();
    anchored_ = Vector2(known_local_) - AnchorReference();
    synced_ = true;
}

void RectTransform::ApplyLocal() {
    Vector3 local = localPosition();
    const Vector2 reference = AnchorReference();
    local.x = reference.x + anchored_.x;
    local.y = reference.y + anchored_.y;
    known_local_ = local;
    if (!SameXY(local, localPosition())) {
        // Makes OnPlacementChanged ignore this write, which would otherwise start another layout
        // of the subtree.
        applying_ = true;
        set_localPosition(local);
        applying_ = false;
    }
}

void RectTransform::SyncTree(const RectTransform& rect) {
    rect.Sync();
    ForEachChildRect(rect, [](RectTransform& child) { SyncTree(child); });
}

void RectTransform::Relayout() {
    Sync();
    ApplyLocal();
    // Runs even if this rect did not move, because a new size or pivot shifts the children's
    // references.
    ForEachChildRect(*this, [](RectTransform& child) { child.Relayout(); });
}

void RectTransform::OnPlacementChanged() {
    if (applying_) {
        return;
    }
    if (!synced_) {
        Sync();
    } else {
        const Vector3 local = localPosition();
        // A difference from the last known position means something moved the rect: with the
        // reference at -100, a move to -70 makes the anchored position 30.
        if (!SameXY(local, known_local_)) {
            anchored_ = Vector2(local) - AnchorReference();
        }
        known_local_ = local;
    }
    // After a parent change that kept the local values, the anchored position is kept and the
    // local position follows the new parent's rectangle.
    ApplyLocal();
    ForEachChildRect(*this, [](RectTransform& child) { child.Relayout(); });
}

Vector2 RectTransform::anchoredPosition() const {
    Sync();
    return anchored_;
}

Vector3 RectTransform::anchoredPosition3D() const {
    Sync();
    return {anchored_.x, anchored_.y, localPosition().z};
}

template <class F>
void RectTransform::ChangeGeometry(F&& change) {
    // Covers the whole subtree, since children not yet synced would take their anchored position
    // from the changed parent rectangle and fail to follow it.
    SyncTree(*this);
    const Vector2 before = rect().size();
    change();
    Relayout();
    // Compared after the relayout, so behaviours see final positions, and a pure move notifies
    // nobody.
    if (rect().size() != before) {
        NotifySizeChanged();
    }
}

void RectTransform::NotifySizeChanged() {
    if (SceneObject* object = sceneObject()) {
        for (UIBehaviour* behaviour : object->GetComponents<UIBehaviour>()) {
            if (behaviour->isActiveAndEnabled()) {
                behaviour->OnRectTransformDimensionsChange();
            }
        }
    }
    ForEachChildRect(*this, [](RectTransform& child) {
        // A child whose anchors coincide has a size independent of its parent, so the notice stops
        // there.
        if (child.anchor_min_ != child.anchor_max_) {
            child.NotifySizeChanged();
        }
    });
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    ChangeGeometry([&] {
        anchor_min_[axis] = anchor;
        anchor_max_[axis] = anchor;
        size_delta_[axis] = size;
        // Measured from the edge to the pivot. With size 40, pivot 0.5 and inset 10, a left edge
        // gives 10 + 20 = 30 and a top edge gives -10 - 20 = -30.
        anchored_[axis] = end ? -inset - size * (1.0f - pivot_[axis]) : inset + size * pivot_[axis];
    });
}

void RectTransform::set_anchoredPosition(const Vector2& value) {
    ChangeGeometry([&] { anchored_ = value; });
}

void RectTransform::set_anchoredPosition3D(const Vector3& value) {
    // Skips ChangeGeometry because moving the rect cannot change a size; z is written separately
    // since ApplyLocal keeps whatever z it finds.
    SyncTree(*this);
    anchored_ = Vector2(value);
    Vector3 local = localPosition();
    if (local.z != value.z) {
        local.z = value.z;
        applying_ = true;
        set_localPosition(local);
        applying_ = false;
    }
    Relayout();
}

void RectTransform::set_anchorMin(const Vector2& value) {
    ChangeGeometry([&] { anchor_min_ = value; });
}
void RectTransform::set_anchorMax(const Vector2& value) {
    ChangeGeometry([&] { anchor_max_ = value; });
}
void RectTransform::set_pivot(const Vector2& value) {
    ChangeGeometry([&] { pivot_ = value; });
}
void RectTransform::set_sizeDelta(const Vector2& value) {
    ChangeGeometry([&] { size_delta_ = value; });
}

Vector2 RectTransform::offsetMin() const {
    // Distance of the lower-left corner from the lower-left anchor; the parent's size cancels out.
    return anchoredPosition() - Vector2::Scale(size_delta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vector2::Scale(size_delta_, Vector2::one - pivot_);
}

void RectTransform::set_offsetMin(const Vector2& value) {
    const Vector2 offset = value - offsetMin();
    ChangeGeometry([&] {
        size_delta_ -= offset;
        // Keeps offsetMax in place: raising x by 10 at pivot 0.5 shrinks the width by 10 and moves
        // the pivot by 5, so the right edge stays.
        anchored_ += Vector2::Scale(offset, Vector2::one - pivot_);
    });
}

void RectTransform::set_offsetMax(const Vector2& value) {
    const Vector2 offset = value - offsetMax();
    ChangeGeometry([&] {
        size_delta_ += offset;
        // The mirror case: the pivot's share of the growth keeps offsetMin in place.
        anchored_ += Vector2::Scale(offset, pivot_);
    });
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const Vector2 outer = parentRect().size();
    Vector2 delta = size_delta_;
    // Takes off the part the anchors already supply: for size 150 in a parent of 200 with anchors
    // 0.25 to 0.75, the delta is 150 - 100 = 50.
    delta[i] = size - outer[i] * (anchor_max_[i] - anchor_min_[i]);
    set_sizeDelta(delta);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = rect();
    // The order is lower left, upper left, upper right, lower right, and GetWorldCorners keeps it.
    return {Vector3(r.xMin(), r.yMin(), 0.0f), Vector3(r.xMin(), r.yMax(), 0.0f),
            Vector3(r.xMax(), r.yMax(), 0.0f), Vector3(r.xMax(), r.yMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();
    const Matrix4x4 toWorld = localToWorldMatrix();
    for (auto& corner : corners) {
        corner = toWorld.MultiplyPoint3x4(corner);
    }
    return corners;
}

void RectTransform::LoadFields(const nlohmann::json& fields) {
    ui_detail::RequireObject(fields, "RectTransform");
    Transform::LoadFields(fields);
    // Read into copies that start from the current values, so the geometry changes in one go after
    // all the reads.
    Vector2 anchorMin = anchor_min_, anchorMax = anchor_max_, pivot = pivot_,
            sizeDelta = size_delta_;
    Vector2 anchored = anchoredPosition();
    const bool hasAnchored = ui_detail::ReadVector2(fields, "anchoredPosition", anchored);
    ui_detail::ReadVector2(fields, "anchorMin", anchorMin);
    ui_detail::ReadVector2(fields, "anchorMax", anchorMax);
    ui_detail::ReadVector2(fields, "pivot", pivot);
    ui_detail::ReadVector2(fields, "sizeDelta", sizeDelta);
    SyncTree(*this);
    anchor_min_ = anchorMin;
    anchor_max_ = anchorMax;
    pivot_ = pivot;
    size_delta_ = sizeDelta;
    // An anchored position in the data overrides the one derived from the base class's local
    // position.
    if (hasAnchored) {
        anchored_ = anchored;
    }
    Relayout();
}

nlohmann::json RectTransform::SaveFields() const {
    nlohmann::json fields = Transform::SaveFields();
    fields["anchorMin"] = ui_detail::Json(anchor_min_);
    fields["anchorMax"] = ui_detail::Json(anchor_max_);
    fields["pivot"] = ui_detail::Json(pivot_);
    // Read through the getter, which syncs first; the raw member may not be set yet.
    fields["anchoredPosition"] = ui_detail::Json(anchoredPosition());
    fields["sizeDelta"] = ui_detail::Json(size_delta_);
    return fields;
}

}  // namespace engine
