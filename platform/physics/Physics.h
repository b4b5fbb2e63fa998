// The 3D physics stand-in: raycasts against the enabled 3D colliders (Collider.h). Main thread
// only.
#pragma once

#include <limits>
#include <vector>

#include "platform/core/Ray.h"
#include "platform/core/Vector2.h"
#include "platform/core/Vector3.h"

namespace engine {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    // On a triangle shape (a mesh collider): the hit triangle's texture coordinates (channel 0)
    // blended by the hit's barycentric weights, and the triangle's number; else (0, 0) and -1.
    Vector2 textureCoord;
    int triangleIndex = -1;
};

class Physics {
public:
    static constexpr int kAllLayers = -1;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest hit within maxDistance on a collider whose object's layer is in layerMask;
    // trigger colliders count when queryTriggers is set. False (and hit untouched) on a miss.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        int layerMask = kAllLayers, bool queryTriggers = true);
    // Every such hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                              int layerMask = kAllLayers,
                                              bool queryTriggers = true);

private:
    friend class Collider;
    // The colliders enabled on active objects, in enabling order.
    static std::vector<Collider*>& Enabled();
};

}  // namespace engine
