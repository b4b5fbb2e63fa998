// A renderer of a scene object, reduced to what its users read and write: the baked light-map it
// samples and where in that map its texels lie, its materials (one per sub-mesh slot), its
// sorting order, its shadow flags and its world box. Nothing is drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/core/Vector4.h"
#include "platform/render/Material.h"

namespace engine {

// The engine's shadow casting modes.
enum class ShadowCastingMode : int32_t { Off = 0, On = 1, TwoSided = 2, ShadowsOnly = 3 };

class Renderer : public Component {
public:
    int lightmapIndex = -1;  // -1: no light map
    Vector4 lightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};

    // The material of the first slot, shared with every renderer that uses it (none at first).
    Material* sharedMaterial() const;
    // Replaces the first slot (adds it when there is no slot yet); the own copy of that slot, if
    // one was made, is kept.
    void set_sharedMaterial(Handle<Material> material);
    // The renderer's own copy of the first slot's shared material, made on first use (none
    // while there is no shared material); changing it leaves the shared one alone.
    Material* material();
    // The own copy of the first slot when one was made, without making it.
    Material* materialInstance() const;

    // Every slot's shared material, in slot order (an empty slot is null).
    std::vector<Material*> sharedMaterials() const;
    // Replaces every slot; own copies of slots that keep their shared material are kept, the
    // others dropped.
    void set_sharedMaterials(std::vector<Handle<Material>> materials);
    // Every slot's own copy, each made on first use as material() makes it (null for an empty
    // slot).
    std::vector<Material*> materials();

    // Drawn after renderers of lower order in the same sorting layer; 0 at first.
    int32_t sortingOrder() const { return sorting_order_; }
    void set_sortingOrder(int32_t order) { sorting_order_ = order; }

    ShadowCastingMode shadowCastingMode() const { return shadow_casting_; }
    void set_shadowCastingMode(ShadowCastingMode mode) { shadow_casting_ = mode; }
    bool receiveShadows() const { return receive_shadows_; }
    void set_receiveShadows(bool receive) { receive_shadows_ = receive; }

    // The world box of what it draws; a renderer that draws nothing known has an empty box at
    // its object's position.
    virtual Bounds bounds() const;

    // Fields: sortingOrder (int32), shadowCastingMode (0..3), receiveShadows (bool); each
    // optional. Throws ArgumentError.
    void LoadFields(const nlohmann::json& fields) override;
    nlohmann::json SaveFields() const override;

    // Visible to some camera. The platform sets it (tests drive it); a change calls
    // OnBecameVisible or OnBecameInvisible on every component of the object, disabled ones
    // included. A renderer starts invisible.
    bool isVisible() const { return visible_; }
    void SetVisible(bool visible);

protected:
    // The world box of a local box under the transform (the box around its eight corners).
    Bounds WorldBoundsOf(const Bounds& local) const;

private:
    Material* InstanceAt(size_t slot);

    bool visible_ = false;

    std::vector<Handle<Material>> shared_materials_;
    std::vector<Handle<Material>> material_instances_;  // same length as shared_materials_
    int32_t sorting_order_ = 0;
    ShadowCastingMode shadow_casting_ = ShadowCastingMode::On;
    bool receive_shadows_ = true;
};

// True when the object is of type T itself, not of a type derived from it.
template <class T>
bool IsExactly(const Object* object) {
    return object != nullptr && typeid(*object) == typeid(T);
}

}  // namespace engine
