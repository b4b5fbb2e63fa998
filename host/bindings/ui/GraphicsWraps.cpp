// The custom graphics' and hit filters' script tables.
#include "host/bindings/ui/GraphicsWraps.h"
#include "host/ui/graphics/AlphaCheck.h"
#include "host/ui/graphics/AlphaCheckImage.h"
#include "host/ui/graphics/DrawPolygon.h"
#include "host/ui/graphics/MeshImage.h"
#include "platform/lua/LuaBinding.h"
#include "platform/render/Camera.h"

void AlphaCheckWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<AlphaCheck, engine::Component>(state, "AlphaCheck")
        .Eq()
        .ToString()
        .Field<&AlphaCheck::AlphaThreshold>("AlphaThreshold")
        .Field<&AlphaCheck::IncludeMaterialAlpha>("IncludeMaterialAlpha")
        .End();
}

void DrawPolygonWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<DrawPolygon, engine::Component>(state, "DrawPolygon")
        .Function<Fn<&DrawPolygon::draw>>("draw")
        .Eq()
        .ToString()
        .End();
}

void MeshImageWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using M = MeshImage;
    Class<M, engine::Image>(state, "MeshImage")
        .Function<Fn<&M::SetNativeSize>>("SetNativeSize")
        .Eq()
        .ToString()
        .Field<&M::delta_offset_x>("delta_offset_x")
        .Field<&M::delta_offset_y>("delta_offset_y")
        .Property<&M::mesh, &M::set_mesh>("mesh")
        .Property<&M::rawSpriteSize, &M::set_rawSpriteSize>("rawSpriteSize")
        .End();
}

void AlphaCheckImageWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using A = AlphaCheckImage;
    Class<A, engine::Image>(state, "AlphaCheckImage")
        .Function<Fn<&A::IsRaycastLocationValid>>("IsRaycastLocationValid")
        .Eq()
        .ToString()
        .Field<&A::alphaThreshold>("alphaThreshold")
        .End();
}
