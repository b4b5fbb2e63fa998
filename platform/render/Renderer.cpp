/*
 * Manages a renderer's material slots, computes its world box, and loads and saves its sorting and
 * shadow fields. Two parallel lists hold the shared material and the renderer's own copy for each
 * slot; they must change length together, since InstanceAt indexes both with one slot number. Own
 * copies are made only when material() or materials() asks for them, while the other getters read
 * without making one.
 */
#include "platform/render/Renderer.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/core/Errors.h"
#include "platform/core/Transform.h"

namespace engine {

Material* Renderer::sharedMaterial() const {
    return shared_materials_.empty() ? nullptr : shared_materials_.front().get();
}

void Renderer::set_sharedMaterial(Handle<Material> material) {
    if (shared_materials_.empty()) {
        shared_materials_.emplace_back();
        // The instance list grows with the shared one, or InstanceAt(0) would read past its end.
        material_instances_.emplace_back();
    }
    shared_materials_.front() = std::move(material);
}

Material* Renderer::material() {
    return shared_materials_.empty() ? nullptr : InstanceAt(0);
}

Material* Renderer::materialInstance() const {
    return material_instances_.empty() ? nullptr : material_instances_.front().get();
}

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> slots;
    slots.reserve(shared_materials_.size());
    for (const auto& shared : shared_materials_) {
        slots.push_back(shared.get());
    }
    return slots;
}

void Renderer::set_sharedMaterials(std::vector<Handle<Material>> materials) {
    std::vector<Handle<Material>> instances(materials.size());
    // A copy survives only when the same slot index keeps the same material. Going from A, B to A,
    // C, B keeps the copy of A but drops the copy of B, because B moved to another slot.
    for (size_t slot = 0; slot < materials.size() && slot < shared_materials_.size(); ++slot) {
        if (materials[slot] == shared_materials_[slot]) {
            instances[slot] = std::move(material_instances_[slot]);
        }
    }
    // Both lists are replaced only after the loop, which still compares against the old shared
    // materials.
    shared_materials_ = std::move(materials);
    material_instances_ = std::move(instances);
}

std::vector<Material*> Renderer::materials() {
    std::vector<Material*> slots;
    slots.reserve(shared_materials_.size());
    for (size_t slot = 0; slot < shared_materials_.size(); ++slot) {
        slots.push_back(InstanceAt(slot));
    }
    return slots;
}

Material* Renderer::InstanceAt(size_t slot) {
    Handle<Material>& instance = material_instances_[slot];
    // An existing copy is returned as it is, so it is not rebuilt when set_sharedMaterial puts
    // another material in the slot.
    if (instance.get() == nullptr) {
        Material* shared = shared_materials_[slot].get();
        if (shared == nullptr) {
            return nullptr;
        }
        auto copy = std::make_shared<Material>(shared->shaderName(), shared->shader(),
                                               shared->properties());
        copy->set_name(shared->name() + " (Instance)");
        copy->set_mainTexture(HandleOf(shared->mainTexture()));
        copy->set_mainTextureScale(shared->mainTextureScale());
        copy->set_mainTextureOffset(shared->mainTextureOffset());
        instance = Handle<Material>(std::move(copy));
    }
    return instance.get();
}

Bounds Renderer::bounds() const {
    const Transform* placement = transform();
    // Without a transform the empty box lies at the world origin.
    return Bounds(placement != nullptr ? placement->position() : Vector3::zero, Vector3::zero);
}

Bounds Renderer::WorldBoundsOf(const Bounds& local) const {
    const Transform* placement = transform();
    if (placement == nullptr) {
        return local;
    }
    const Matrix4x4 toWorld = placement->localToWorldMatrix();
    const Vector3 low = local.min();
    const Vector3 high = local.max();
    Vector3 min(Vector3::zero);
    Vector3 max(Vector3::zero);
    // The three bits of corner pick the low or high side on x, y and z: corner 5 (binary 101) is
    // high x, low y, high z. All eight are needed because a rotation can make a different corner
    // the outermost one on an axis.
    for (int corner = 0; corner < 8; ++corner) {
        const Vector3 point((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                            (corner & 4) ? high.z : low.z);
        const Vector3 world = toWorld.MultiplyPoint3x4(point);
        // The first corner seeds both limits; starting from zero would stretch the box to the
        // world origin.
        min = corner == 0 ? world : Vector3::Min(min, world);
        max = corner == 0 ? world : Vector3::Max(max, world);
    }
    // Turns the limits into centre and full size: 2 and 6 on one axis give centre 4 and size 4.
    return Bounds((min + max) * 0.5f, max - min);
}

// An absent key leaves the present value alone. Fields are checked and stored one at a time, so
// when a later one throws, the earlier ones keep their new values.
void Renderer::LoadFields(const nlohmann::json& fields) {
    if (fields.is_null()) {
        return;
    }
    if (!fields.is_object()) {
        throw ArgumentError(typeName() + ": fields must be a JSON object");
    }
    if (auto it = fields.find("sortingOrder"); it != fields.end()) {
        // Compared as 64 bits so that a value such as 3000000000 is refused instead of being
        // narrowed to a different 32-bit number.
        if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN ||
            it->get<int64_t>() > INT32_MAX) {
            throw ArgumentError(typeName() + ": \"sortingOrder\" must be a 32-bit integer");
        }
        sorting_order_ = static_cast<int32_t>(it->get<int64_t>());
    }
    if (auto it = fields.find("shadowCastingMode"); it != fields.end()) {
        if (!it->is_number_integer() || it->get<int64_t>() < 0 || it->get<int64_t>() > 3) {
            throw ArgumentError(typeName() + ": \"shadowCastingMode\" must be 0 to 3");
        }
        shadow_casting_ = static_cast<ShadowCastingMode>(it->get<int64_t>());
    }
    if (auto it = fields.find("receiveShadows"); it != fields.end()) {
        if (!it->is_boolean()) {
            throw ArgumentError(typeName() + ": \"receiveShadows\" must be a boolean");
        }
        receive_shadows_ = it->get<bool>();
    }
}

nlohmann::json Renderer::SaveFields() const {
    return {{"sortingOrder", sorting_order_},
            {"shadowCastingMode", static_cast<int32_t>(shadow_casting_)},
            {"receiveShadows", receive_shadows_}};
}

}  // namespace engine
