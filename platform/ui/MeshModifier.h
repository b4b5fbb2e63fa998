// What a component on a graphic's object can implement to change how the graphic is drawn:
// a mesh modifier rewrites the vertices after the graphic populated them, a material modifier
// replaces the material the graphic hands its canvas renderer. The graphic calls those of its
// object that are active and enabled, in component order.
#pragma once

namespace engine {

class Material;
class Mesh;
class VertexHelper;

class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(Mesh& mesh) = 0;
    virtual void ModifyMesh(VertexHelper& verts) = 0;
};

class IMaterialModifier {
public:
    virtual ~IMaterialModifier() = default;
    // The material to draw with instead of baseMaterial (which may be null); the modifier owns
    // what it returns and keeps it alive while the graphic may draw with it.
    virtual Material* GetModifiedMaterial(Material* baseMaterial) = 0;
};

}  // namespace engine
