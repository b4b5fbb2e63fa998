// The scrolling map layer: scrolls the children of its object to the left in an endless loop and
// switches each child's sprite renderer off while that child's culling group reports it outside
// the camera's view. Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/render/CullingGroup.h"
#include "platform/render/sprites/SpriteRenderer.h"

class MapLayerCtrl : public engine::Component {
public:
    static constexpr const char* kTypeName = "MapLayerCtrl";
    static void Register();

    float leftBorder = -100.0f;  // world x below which a child jumps back
    float rightBorder = 250.0f;  // world x a child jumps to
    float speedToLeft = 0.0f;    // world units per second
    float speedScaler = 1.0f;
    engine::Handle<engine::Camera> mainCamera;

    // By child index; nothing until the children first change, and nothing again once the
    // object has no children.
    std::optional<std::vector<engine::Handle<engine::SceneObject>>> children;
    // Each child's sprite renderer, or null.
    std::vector<engine::Handle<engine::SpriteRenderer>> sprites;
    // One group per child with a sprite renderer (null for the others).
    std::vector<std::unique_ptr<engine::CullingGroup>> groups;
    // Per child its one-sphere array (null for a child without a sprite renderer), so that
    // every child reads its own sphere.
    std::vector<engine::BoundingSphereArray> spheresList;

    void OnTransformChildrenChanged() override;
    void Update() override;
    void OnDestroy() override;

    // {"leftBorder", "rightBorder", "speedToLeft", "speedScaler"} (finite numbers) and
    // "mainCamera" (a reference to a camera of the same file), each optional.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

private:
    void DisposeGroups();
};
