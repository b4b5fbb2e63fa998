// engine.Mesh (its vertices, 32-bit colours and triangles as arrays; a refused triangle list is
// the mesh's argument error), engine.VertexHelper (empty or made from a mesh), engine.Color32
// (a value: every read gives a copy) and engine.BaseMeshEffect.
#include "host/bindings/toolkit/ToolkitWraps.h"

#include <cstdint>
#include <vector>

#include "platform/core/Color32.h"
#include "platform/lua/LuaBinding.h"
#include "platform/render/Mesh.h"
#include "platform/ui/BaseMeshEffect.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/UIBehaviour.h"
#include "platform/ui/VertexHelper.h"

using namespace engine::bind;
using engine::Color32;
using engine::Mesh;
using engine::VertexHelper;

namespace {

// Each read copies the whole array. A script that reads vertices inside a loop over 1,000 vertices
// makes 1,000 copies of 1,000 vectors, so it should read once, edit its list and assign it back.
std::vector<engine::Vector3> GetVertices(const Mesh& self) {
    return self.vertices();
}
// The array is written as a whole; a change to one element of a list read earlier reaches the mesh
// only through this call.
void SetVertices(Mesh& self, std::vector<engine::Vector3> vertices) {
    self.set_vertices(vertices);
}
std::vector<Color32> GetColors(const Mesh& self) {
    return self.colors32();
}
// Colours follow the same read, edit and assign cycle as vertices.
void SetColors(Mesh& self, std::vector<Color32> colors) {
    self.set_colors32(colors);
}
std::vector<int32_t> GetTriangles(const Mesh& self) {
    return self.triangles();
}
// The mesh itself judges the list. Nothing is caught here, so its argument error passes on to the
// binding layer.
void SetTriangles(Mesh& self, std::vector<int32_t> triangles) {
    self.set_triangles(triangles);
}

}  // namespace

void engine_MeshWrap::Register(engine::LuaState& state) {
    Class<Mesh, engine::Object>(state, "Mesh")
        .Function<Fn<&Mesh::Clear>>("Clear")
        .Function<Fn<&Mesh::RecalculateBounds>>("RecalculateBounds")
        .New<Ctor<>>()
        .Eq()
        .ToString()
        .Property<&Mesh::vertexCount>("vertexCount")
        .Property<&GetVertices, &SetVertices>("vertices")
        .Property<&GetColors, &SetColors>("colors32")
        .Property<&GetTriangles, &SetTriangles>("triangles")
        .End();
}

// FillMesh and the constructor taking a mesh go in opposite directions: one writes the helper's
// content to a mesh, the other starts a helper from one. Both counts are read-only.
void engine_VertexHelperWrap::Register(engine::LuaState& state) {
    Class<VertexHelper>(state, "VertexHelper")
        .Function<Fn<&VertexHelper::FillMesh>>("FillMesh")
        .Function<Fn<&VertexHelper::Clear>>("Clear")
        .New<Ctor<>, Ctor<const Mesh&>>()
        .ToString()
        .Property<&VertexHelper::currentVertCount>("currentVertCount")
        .Property<&VertexHelper::currentIndexCount>("currentIndexCount")
        .End();
}

// The constructor takes all four channels, each an 8-bit value from 0 to 255; there is no empty
// form. ToString appears twice because one line binds a method scripts can call by name, and the
// other is the builder's own string step.
void engine_Color32Wrap::Register(engine::LuaState& state) {
    Class<Color32>(state, "Color32")
        .Function<Fn<&Color32::ToString>>("ToString")
        .New<Ctor<uint8_t, uint8_t, uint8_t, uint8_t>>()
        .ToString()
        .Field<&Color32::r>("r")
        .Field<&Color32::g>("g")
        .Field<&Color32::b>("b")
        .Field<&Color32::a>("a")
        .End();
}

// No constructor is registered, so this table offers scripts no way to create an effect.
void engine_BaseMeshEffectWrap::Register(engine::LuaState& state) {
    Class<engine::BaseMeshEffect, engine::UIBehaviour>(state, "BaseMeshEffect")
        .Eq()
        .ToString()
        .Property<&engine::BaseMeshEffect::graphic>("graphic")
        .End();
}
