/*
 * Scrolls a row of child objects leftwards and shows only those the culling camera can see.
 * OnTransformChildrenChanged builds four parallel arrays with one slot per child, holding the
 * child, its sprite renderer, its culling group and its bounding sphere. Update walks them by
 * index each frame: it moves the child, puts the sphere on the renderer's new centre, asks the
 * group for visibility and switches the renderer to match. An index must therefore mean the same
 * child in all four arrays, so they are rebuilt together.
 */
#include "host/present/maplayer/MapLayerCtrl.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/assets/ObjectTreeReader.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Errors.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

void MapLayerCtrl::Register() {
    engine::ComponentRegistry::Register<MapLayerCtrl>(kTypeName);
}

void MapLayerCtrl::OnTransformChildrenChanged() {
    engine::SceneObject* self = sceneObject();
    if (self == nullptr) {
        return;
    }
    const auto& below = self->children();
    if (below.empty()) {
        children.reset();
        return;
    }
    const size_t n = below.size();
    children.emplace();
    children->reserve(n);
    sprites.assign(n, nullptr);
    // Must come before the clear, which drops the pointers through which the old groups are
    // reached.
    DisposeGroups();
    groups.clear();
    groups.resize(n);
    spheresList.clear();
    spheresList.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        engine::SceneObject* child = below[i].get();
        children->push_back(engine::HandleOf(child));
        engine::SpriteRenderer* renderer = child->GetComponent<engine::SpriteRenderer>();
        sprites[i] = engine::HandleOf(renderer);
        if (renderer == nullptr) {
            // The null entry keeps spheresList in step with the child index; groups[i] is already
            // null from the resize.
            spheresList.emplace_back();
            continue;
        }
        auto group = std::make_unique<engine::CullingGroup>();
        // The camera is read here only, so a later change of mainCamera reaches the groups at the
        // next change of children.
        group->set_targetCamera(mainCamera);
        const engine::Bounds box = renderer->bounds();
        // Extents of 6, 2 and 0 give a radius of 6. Update moves only the centre, so the radius
        // stays until the next rebuild.
        const float radius = std::max({box.extents.x, box.extents.y, box.extents.z});
        auto spheres = std::make_shared<std::vector<engine::BoundingSphere>>(
            1, engine::BoundingSphere(box.center, radius));
        spheresList.push_back(spheres);
        // The list and the group receive the same shared array, so the centre that Update writes
        // is the one the group tests.
        group->SetBoundingSpheres(spheres);
        group->SetBoundingSphereCount(1);
        groups[i] = std::move(group);
    }
}

void MapLayerCtrl::Update() {
    if (!children) {
        return;
    }
    const float step = speedToLeft * engine::Time::deltaTime() * speedScaler;
    // Testing before decrementing lets the unsigned index run from the last child to 0 and stop
    // without wrapping.
    for (size_t i = children->size(); i-- > 0;) {
        engine::SceneObject* child = (*children)[i].get();
        if (child == nullptr) {
            continue;  // destroyed; the change of children rebuilds the arrays
        }
        engine::Transform* placement = child->transform();
        const engine::Vector3 position = placement->position();
        float x = position.x - step;
        // The overshoot is dropped: with the default borders, x = -99.9 and a step of 0.3 give
        // -100.2, so the child lands exactly on 250. A child exactly on leftBorder stays.
        if (x < leftBorder) {
            x = rightBorder;
        }
        placement->set_position(engine::Vector3(x, position.y, position.z));

        // The child has already moved by now, so one without a renderer still scrolls and skips
        // only the visibility part.
        engine::SpriteRenderer* renderer = i < sprites.size() ? sprites[i].get() : nullptr;
        if (renderer == nullptr || !groups[i] || !spheresList[i]) {
            continue;
        }
        (*spheresList[i])[0].position = renderer->bounds().center;
        const bool visible = groups[i]->IsVisible(0);
        if (visible != renderer->enabled()) {
            renderer->set_enabled(visible);
        }
    }
}

void MapLayerCtrl::OnDestroy() {
    DisposeGroups();
}

// Leaves the disposed groups in their slots; the rebuild clears them afterwards.
void MapLayerCtrl::DisposeGroups() {
    for (auto& group : groups) {
        if (group) {
            group->Dispose();
        }
    }
}

namespace {

float FiniteField(const nlohmann::json& value, const char* name) {
    // The limit is checked as a double, before narrowing: 1e39 is finite there but does not fit a
    // float.
    if (!value.is_number() || !std::isfinite(value.get<double>()) ||
        std::fabs(value.get<double>()) > 3.4e38) {
        throw engine::ArgumentError(std::string("MapLayerCtrl: \"") + name +
                                    "\" must be a finite number");
    }
    return static_cast<float>(value.get<double>());
}

}  // namespace

void MapLayerCtrl::LoadFields(const nlohmann::json& fields) {
    if (!fields.is_object()) {
        throw engine::ArgumentError("MapLayerCtrl: fields must be a JSON object");
    }
    struct Slot {
        const char* name;
        float* target;
    };
    const Slot slots[] = {{"leftBorder", &leftBorder},
                          {"rightBorder", &rightBorder},
                          {"speedToLeft", &speedToLeft},
                          {"speedScaler", &speedScaler}};
    // New values wait here until every field, the camera included, has been read, so a throw
    // leaves the component unchanged. An absent field keeps its current value.
    float values[4];
    for (size_t i = 0; i < 4; ++i) {
        auto it = fields.find(slots[i].name);
        values[i] = it == fields.end() ? *slots[i].target : FiniteField(*it, slots[i].name);
    }
    engine::Handle<engine::Camera> camera = mainCamera;
    if (auto it = fields.find("mainCamera"); it != fields.end()) {
        camera = engine::HandleOf(engine::ReferencedObject<engine::Camera>(*it));
    }
    for (size_t i = 0; i < 4; ++i) {
        *slots[i].target = values[i];
    }
    mainCamera = camera;
}

nlohmann::json MapLayerCtrl::SaveFields() const {
    nlohmann::json fields = {{"leftBorder", leftBorder},
                             {"rightBorder", rightBorder},
                             {"speedToLeft", speedToLeft},
                             {"speedScaler", speedScaler}};
    if (const engine::Camera* camera = mainCamera.get()) {
        fields["mainCamera"] = {{"instanceID", camera->GetInstanceID()}};
    }
    return fields;
}
