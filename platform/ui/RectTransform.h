// The rectangle placement of an interface element: a transform whose x/y local position follows
// from anchors in the parent's rectangle, a pivot, an anchored position and a size delta, as the
// engine's toolkit lays out its rects. The anchored position is what a rect keeps when its
// parent's rectangle changes or when it moves to another parent with its local values kept;
// a change of the local position itself (by code, or by a parent change that keeps the world
// placement) is taken as a new anchored position.
#pragma once

#include <array>

#include "platform/core/Callback.h"
#include "platform/core/Rect.h"
#include "platform/core/Transform.h"
#include "platform/core/Vector2.h"

namespace engine {

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };
    using ReapplyDrivenProperties = Callback<void(RectTransform* driven)>;

    RectTransform();

    const Vector2& anchorMin() const { return anchor_min_; }
    void set_anchorMin(const Vector2& value);
    const Vector2& anchorMax() const { return anchor_max_; }
    void set_anchorMax(const Vector2& value);
    const Vector2& pivot() const { return pivot_; }
    void set_pivot(const Vector2& value);
    const Vector2& sizeDelta() const { return size_delta_; }
    void set_sizeDelta(const Vector2& value);
    Vector2 anchoredPosition() const;
    void set_anchoredPosition(const Vector2& value);
    Vector3 anchoredPosition3D() const;
    void set_anchoredPosition3D(const Vector3& value);
    // Lower-left and upper-right corners relative to the anchors.
    Vector2 offsetMin() const;
    void set_offsetMin(const Vector2& value);
    Vector2 offsetMax() const;
    void set_offsetMax(const Vector2& value);

    // The rectangle in local space (its origin at the pivot).
    Rect rect() const;
    // The parent's rectangle, or an empty one at the origin without a rect parent.
    Rect parentRect() const;
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the rect on the parent's edge (both anchors there on that axis), sets its size
    // on that axis and puts it `inset` in from the edge.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Corners in the order bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    // Raised for rects whose size a layout component drives, before the driver applies it.
    static ReapplyDrivenProperties& reapplyDrivenProperties();

    // Transform fields plus "anchorMin", "anchorMax", "pivot", "anchoredPosition" and
    // "sizeDelta" ([x, y] each, optional). Throws ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

protected:
    void OnPlacementChanged() override;

private:
    // The point of the parent's rectangle the anchored position is measured from.
    Vector2 AnchorReference() const;
    // Re-derives the local position of this rect and every rect below it.
    void Relayout();
    void ApplyLocal();
    void Sync() const;
    // Brings every rect of the subtree to a known anchored position before geometry moves.
    static void SyncTree(const RectTransform& rect);
    // Tells the toolkit behaviours of this rect, and of the rects below that stretch with it,
    // that its size changed.
    void NotifySizeChanged();
    template <class F>
    void ChangeGeometry(F&& change);

    Vector2 anchor_min_{0.5f, 0.5f};
    Vector2 anchor_max_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 size_delta_{100.0f, 100.0f};
    // The anchored position, and the local position it was last applied as; a local position
    // that differs from the latter was set from outside. Filled on first use, since a rect
    // that replaces a plain transform takes over its local values without a change notice.
    mutable Vector2 anchored_;
    mutable Vector3 known_local_;
    mutable bool synced_ = false;
    bool applying_ = false;  // inside our own local-position write
};

}  // namespace engine
