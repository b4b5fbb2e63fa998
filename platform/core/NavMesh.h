// A navigation mesh made of walkable triangles, each in one of 32 areas, supplied by
// NavMeshSurface components of live scenes. Sampling finds the nearest point on a triangle of
// an allowed area. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Vector3.h"

namespace engine {

struct NavMeshTriangle {
    std::array<Vector3, 3> corners;  // world space
    int area = 0;                    // 0 to 31
};

// Triangles as scene files give them:
// {"triangles": [{"corners": [[x,y,z],[x,y,z],[x,y,z]], "area": 0}, ...]} ("area" defaults to 0).
class NavMeshSurface : public Component {
public:
    static constexpr const char* kTypeName = "NavMeshSurface";
    static void Register();

    std::vector<NavMeshTriangle> triangles;

    void OnEnable() override;
    void OnDisable() override;
    // Throws ArgumentError for malformed triangles or an area outside 0..31.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;
};

struct NavMeshHit {
    Vector3 position;
    float distance = 0.0f;
    int area = 0;
};

class NavMesh {
public:
    static constexpr int32_t AllAreas = -1;

    // The nearest point within maxDistance on a triangle of an enabled surface whose area bit
    // is set in areaMask; false when there is none.
    static bool SamplePosition(const Vector3& position, NavMeshHit& hit, float maxDistance,
                               int32_t areaMask);
    static Vector3 ClosestPointOnTriangle(const Vector3& point, const NavMeshTriangle& triangle);
};

}  // namespace engine
