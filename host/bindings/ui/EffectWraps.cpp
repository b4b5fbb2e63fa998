// The script tables of Gradient (the toolkit's mesh modification under its engine name, the
// vertex-helper form tried before the mesh form; 32-bit colours as boxed engine.Color32 values)
// and of the material adjusters (UIGrayScale adds only its type).
#include "host/bindings/ui/EffectWraps.h"

#include "host/ui/effects/Gradient.h"
#include "host/ui/effects/UIMaterialAdjuster.h"
#include "platform/lua/LuaBinding.h"
#include "platform/render/Mesh.h"
#include "platform/ui/BaseMeshEffect.h"
#include "platform/ui/VertexHelper.h"

namespace {

void ModifyHelper(Gradient& self, engine::VertexHelper& vh) {
    self.ModifyMesh(vh);
}
void ModifyMeshData(Gradient& self, engine::Mesh& mesh) {
    self.ModifyMesh(mesh);
}

}  // namespace

void GradientWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using G = Gradient;
    Class<G, engine::BaseMeshEffect>(state, "Gradient")
        .Function<SelfFn<&ModifyHelper>, SelfFn<&ModifyMeshData>>("ModifyMesh")
        .Eq()
        .ToString()
        .Field<&G::topColor>("topColor")
        .Field<&G::bottomColor>("bottomColor")
        .Field<&G::gradientDir>("gradientDir")
        .End();
}

void UIGrayScaleWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<UIGrayScale, UIMaterialAdjuster>(state, "UIGrayScale").Eq().ToString().End();
}

void UIMaterialAdjusterWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using A = UIMaterialAdjuster;
    Class<A, engine::Component>(state, "UIMaterialAdjuster")
        .Function<Fn<&A::InitEffectComonent>>("InitEffectComonent")
        .Function<Fn<&A::CallFromChild>>("CallFromChild")
        .Function<Fn<&A::CallToParentComponent>>("CallToParentComponent")
        .Eq()
        .ToString()
        .Field<&A::adjusterMaterial>("adjusterMaterial")
        .Property<&A::Recursive, &A::set_Recursive>("Recursive")
        .End();
}
