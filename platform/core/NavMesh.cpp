// Navigation-mesh surfaces and sampling.
#include "platform/core/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"

namespace engine {

namespace {

// Holds plain pointers without owning them: a surface must leave through OnDisable before it is
// destroyed, or SamplePosition would read freed memory.
std::vector<NavMeshSurface*>& EnabledSurfaces() {
    static std::vector<NavMeshSurface*> surfaces;
    return surfaces;
}

Vector3 ReadPoint(const nlohmann::json& value) {
    if (!value.is_array() || value.size() != 3) {
        throw ArgumentError("NavMeshSurface: a corner must be [x, y, z]");
    }
    float xyz[3];
    for (std::size_t i = 0; i < 3; ++i) {
        if (!value[i].is_number()) {
            throw ArgumentError("NavMeshSurface: a corner coordinate is not a number");
        }
        // Read as double so that the range is tested before narrowing; a value such as 1e300 does
        // not fit a float.
        const double number = value[i].get<double>();
        if (!std::isfinite(number) || std::fabs(number) > 1.0e30) {
            throw ArgumentError("NavMeshSurface: a corner coordinate is out of range");
        }
        xyz[i] = static_cast<float>(number);
    }
    return Vector3(xyz[0], xyz[1], xyz[2]);
}

}  // namespace

void NavMeshSurface::Register() {
    ComponentRegistry::Register<NavMeshSurface>(kTypeName);
}

// Adds without looking for duplicates, so a second call without OnDisable between would list the
// surface twice.
void NavMeshSurface::OnEnable() {
    EnabledSurfaces().push_back(this);
}

void NavMeshSurface::OnDisable() {
    auto& surfaces = EnabledSurfaces();
    surfaces.erase(std::remove(surfaces.begin(), surfaces.end(), this), surfaces.end());
}

// Builds the new list aside and moves it in at the end, so a throw on a bad entry leaves the old
// triangles in place. When the "triangles" key is absent, the list ends up empty.
void NavMeshSurface::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw ArgumentError("NavMeshSurface: fields must be an object");
    }
    std::vector<NavMeshTriangle> loaded;
    if (auto it = fields.find("triangles"); it != fields.end()) {
        if (!it->is_array()) {
            throw ArgumentError("NavMeshSurface: \"triangles\" must be an array");
        }
        for (const auto& entry : *it) {
            // For an entry that is no object, entry.end() stands in for "not found". The next test
            // must compare with end first, since the iterator may be dereferenced only after that.
            const auto corners = entry.is_object() ? entry.find("corners") : entry.end();
            if (corners == entry.end() || !corners->is_array() || corners->size() != 3) {
                throw ArgumentError("NavMeshSurface: a triangle needs three \"corners\"");
            }
            NavMeshTriangle triangle;
            for (std::size_t i = 0; i < 3; ++i) {
                triangle.corners[i] = ReadPoint((*corners)[i]);
            }
            if (auto area = entry.find("area"); area != entry.end()) {
                if (!area->is_number_integer() || area->get<int64_t>() < 0 ||
                    area->get<int64_t>() > 31) {
                    throw ArgumentError("NavMeshSurface: \"area\" must be an integer from 0 to 31");
                }
                triangle.area = static_cast<int>(area->get<int64_t>());
            }
            loaded.push_back(triangle);
        }
    }
    triangles = std::move(loaded);
}

// Writes the shape LoadFields reads, with "area" included even when it is 0.
nlohmann::json NavMeshSurface::SaveFields() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& triangle : triangles) {
        nlohmann::json corners = nlohmann::json::array();
        for (const auto& c : triangle.corners) {
            corners.push_back({c.x, c.y, c.z});
        }
        list.push_back({{"corners", corners}, {"area", triangle.area}});
    }
    return {{"triangles", list}};
}

// The closest point of a triangle by its Voronoi regions (vertex, edge, face).
Vector3 NavMesh::ClosestPointOnTriangle(const Vector3& p, const NavMeshTriangle& triangle) {
    const Vector3& a = triangle.corners[0];
    const Vector3& b = triangle.corners[1];
    const Vector3& c = triangle.corners[2];
    const Vector3 ab = b - a, ac = c - a, ap = p - a;
    const float d1 = Vector3::Dot(ab, ap), d2 = Vector3::Dot(ac, ap);
    // d1 and d2 measure how far p lies along ab and ac from a. When neither is positive, p is
    // behind a on both edges and the corner itself is closest.
    if (d1 <= 0.0f && d2 <= 0.0f)
        return a;
    const Vector3 bp = p - b;
    const float d3 = Vector3::Dot(ab, bp), d4 = Vector3::Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3)
        return b;
    const float vc = d1 * d4 - d3 * d2;
    // Edge ab: d1 - d3 equals the squared length of ab, so the quotient is the fraction along it.
    // With a at the origin, b = (4, 0, 0), c = (0, 4, 0) and p = (1, -2, 0), d1 is 4 and d3 is
    // -12, giving 4 / 16 = 0.25 and the point (1, 0, 0).
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f)
        return a + ab * (d1 / (d1 - d3));
    const Vector3 cp = p - c;
    const float d5 = Vector3::Dot(ab, cp), d6 = Vector3::Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6)
        return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f)
        return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    // Edge bc: the two differences are p's extent along bc measured from b and from c, and their
    // sum is the squared length of bc.
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f) {
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    }
    const float sum = va + vb + vc;
    // Written as a negation so that a NaN sum also returns here, before the divisions below.
    if (!(sum > 0.0f))
        return a;  // degenerate triangle
    // p projects inside the face, and vb and vc over the sum are the weights of b and c. In the
    // same triangle p = (1, 1, 5) gives va 128, vb 64 and vc 64, so both weights are 0.25 and the
    // result is (1, 1, 0).
    return a + ab * (vb / sum) + ac * (vc / sum);
}

// Tests every triangle of the enabled surfaces, with best shrinking from maxDistance. hit is left
// untouched when nothing qualifies.
bool NavMesh::SamplePosition(const Vector3& position, NavMeshHit& hit, float maxDistance,
                             int32_t areaMask) {
    bool found = false;
    float best = maxDistance;
    for (const NavMeshSurface* surface : EnabledSurfaces()) {
        for (const NavMeshTriangle& triangle : surface->triangles) {
            // The shift is defined only for areas 0 to 31. LoadFields enforces that, but code
            // filling the public triangles list directly must keep to it too.
            if ((static_cast<uint32_t>(areaMask) & (1u << static_cast<unsigned>(triangle.area))) ==
                0) {
                continue;
            }
            const Vector3 point = ClosestPointOnTriangle(position, triangle);
            const float distance = Vector3::Distance(point, position);
            // A point exactly at maxDistance counts, and of equally near triangles the later one
            // wins.
            if (distance <= best) {
                best = distance;
                hit = NavMeshHit{point, distance, triangle.area};
                found = true;
            }
        }
    }
    return found;
}

}  // namespace engine
