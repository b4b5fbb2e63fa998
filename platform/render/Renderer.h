// A renderer of a scene object, reduced to what its users read and write so far: the baked
// light-map it samples and where in that map its texels lie, and its materials.
#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Vector4.h"
#include "platform/render/Material.h"

namespace engine {

class Renderer : public Component {
public:
    int lightmapIndex = -1;  // -1: no light map
    Vector4 lightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};

    // The material shared with every renderer that uses it (none at first).
    Material* sharedMaterial() const { return shared_material_.get(); }
    void set_sharedMaterial(Handle<Material> material) { shared_material_ = std::move(material); }
    // The renderer's own copy of the shared material, made on first use (none while there is no
    // shared material); changing it leaves the shared one alone.
    Material* material();
    // The own copy when one was made, without making it.
    Material* materialInstance() const { return material_instance_.get(); }

    // Visible to some camera. The platform sets it (tests drive it); a change calls
    // OnBecameVisible or OnBecameInvisible on every component of the object, disabled ones
    // included. A renderer starts invisible.
    bool isVisible() const { return visible_; }
    void SetVisible(bool visible);

private:
    bool visible_ = false;
    Handle<Material> shared_material_;
    Handle<Material> material_instance_;
};

}  // namespace engine
