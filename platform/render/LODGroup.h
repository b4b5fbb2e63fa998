// Level-of-detail group: an ordered list of levels, each with the screen-relative height below
// which the next (coarser) level takes over, plus the group's size and local reference point
// that the render runtime measures it by. Level 0 is the finest.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector3.h"

namespace engine {

struct LOD {
    // Fraction of the screen height (0..1) the group must fill for this level to be shown.
    float screenRelativeTransitionHeight = 0.0f;

    LOD() = default;
    explicit LOD(float height) : screenRelativeTransitionHeight(height) {}
};

class LODGroup : public Component {
public:
    static constexpr const char* kTypeName = "LODGroup";

    // Registers the component type under kTypeName; start-up code calls it.
    static void Register();

    const std::vector<LOD>& GetLODs() const { return lods_; }
    // Throws ArgumentError for a height that is not finite.
    void SetLODs(std::vector<LOD> lods);
    int lodCount() const { return static_cast<int>(lods_.size()); }

    // Local-space size (world size = size times the largest absolute world scale).
    float size() const { return size_; }
    // Throws ArgumentError for a size that is not finite.
    void set_size(float size);
    const Vector3& localReferencePoint() const { return local_reference_point_; }
    void set_localReferencePoint(const Vector3& point) { local_reference_point_ = point; }

    // Fields: "lods" (array of {"screenRelativeTransitionHeight": number}), "size" (number),
    // "localReferencePoint" ([x, y, z]).
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    std::vector<LOD> lods_;
    float size_ = 1.0f;
    Vector3 local_reference_point_;
};

}  // namespace engine
