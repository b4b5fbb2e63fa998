// A tracked plane of the simulated AR framework: a component on its own scene object, whose
// transform places the plane (local up is the plane's normal) and whose outline is a polygon in
// the local x-z plane. The tracker makes and removes planes; showing and hiding is the object's
// active flag.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector2.h"

namespace middleware::ar {

class ArPlane : public engine::Component {
public:
    static constexpr const char* kTypeName = "ArPlane";

    // Polygon corners as (local x, local z), in order around the outline.
    const std::vector<engine::Vector2>& outline() const { return outline_; }
    void set_outline(std::vector<engine::Vector2> outline) { outline_ = std::move(outline); }

    // Whether (local x, local z) lies inside the outline (even-odd rule); an outline of fewer
    // than three corners holds nothing.
    bool Contains(engine::Vector2 local) const;

private:
    std::vector<engine::Vector2> outline_;
};

}  // namespace middleware::ar
