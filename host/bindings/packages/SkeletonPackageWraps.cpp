// The skeletal runtime's classes as the scripts see them (docs/skeleton.md).
#include "host/bindings/packages/SkeletonPackageWraps.h"

#include "platform/lua/LuaBinding.h"
#include "platform/middleware/skeleton/SkeletonAnimation.h"
#include "platform/middleware/skeleton/SkeletonDataAsset.h"
#include "platform/middleware/skeleton/SkeletonGraphic.h"

namespace {

namespace sk = middleware::skeleton;

// Stands in for a call without an argument and supplies false. The member itself is bound beside
// it for scripts that pass the flag.
void InitializeKeeping(sk::SkeletonRenderer& self) {
    self.Initialize(false);
}
// The version is read from the skeleton data the asset hands out, not from the asset, and comes
// back as a copy of the text.
std::string SkeletonVersion(sk::SkeletonDataAsset& self) {
    return self.GetSkeletonData()->version;
}
// Returns a shared pointer by value, so a holder keeps the asset alive even after the component is
// given another one.
std::shared_ptr<sk::SkeletonDataAsset> DataAssetOf(sk::SkeletonRenderer& self) {
    return self.skeletonDataAsset();
}
// Goes through the component's setter instead of writing a member, so whatever the setter does on
// a change also happens for scripts.
void SetDataAsset(sk::SkeletonRenderer& self, std::shared_ptr<sk::SkeletonDataAsset> asset) {
    self.set_skeletonDataAsset(std::move(asset));
}
std::string InitialSkin(sk::SkeletonRenderer& self) {
    return self.initialSkinName;
}
// A direct assignment to the member: the write itself rebuilds nothing on the component.
void SetInitialSkin(sk::SkeletonRenderer& self, std::string name) {
    self.initialSkinName = std::move(name);
}
bool Valid(sk::SkeletonRenderer& self) {
    return self.valid();
}
// The animation and the graphic have separate state accessors, and the renderer's table has no
// state entry, so each class needs its own wrapper.
std::shared_ptr<sk::AnimationState> AnimationStateOf(sk::SkeletonAnimation& self) {
    return self.state();
}
std::shared_ptr<sk::AnimationState> GraphicStateOf(sk::SkeletonGraphic& self) {
    return self.state();
}
// Fixes the call to the form taking one float, the time step, and returns nothing.
void UpdateGraphic(sk::SkeletonGraphic& self, float dt) {
    self.Update(dt);
}

}  // namespace

void middleware_skeleton_SkeletonDataAssetWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<sk::SkeletonDataAsset, engine::Object>(state, "SkeletonDataAsset")
        .Function<SelfFn<&SkeletonVersion>>("GetVersion")
        .Eq()
        .ToString()
        .End();
}

// Initialize has two forms under one name: without an argument it reaches InitializeKeeping, with
// the flag it reaches the member. The valid property has no setter, so scripts can test it but not
// force it.
void middleware_skeleton_SkeletonRendererWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using R = sk::SkeletonRenderer;
    Class<R, engine::Component>(state, "SkeletonRenderer")
        .Function<SelfFn<&InitializeKeeping>, Fn<&R::Initialize>>("Initialize")
        .Function<Fn<&R::ClearState>>("ClearState")
        .Eq()
        .ToString()
        .Property<&DataAssetOf, &SetDataAsset>("skeletonDataAsset")
        .Property<&InitialSkin, &SetInitialSkin>("initialSkinName")
        .Property<&Valid>("valid")
        .End();
}

// Registered on SkeletonRenderer, which supplies Initialize, ClearState, the asset, the skin name
// and valid. Just the time scale and the state are added here.
void middleware_skeleton_SkeletonAnimationWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using A = sk::SkeletonAnimation;
    Class<A, sk::SkeletonRenderer>(state, "SkeletonAnimation")
        .Eq()
        .ToString()
        .Field<&A::timeScale>("timeScale")
        .Property<&AnimationStateOf>("state")
        .End();
}

// Shares the renderer base with SkeletonAnimation but not that class's table, so timeScale and
// state are bound again. Update and UpdateMesh are offered for this class and not for the world
// form.
void middleware_skeleton_SkeletonGraphicWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using G = sk::SkeletonGraphic;
    Class<G, sk::SkeletonRenderer>(state, "SkeletonGraphic")
        .Function<SelfFn<&UpdateGraphic>>("Update")
        .Function<Fn<&G::UpdateMesh>>("UpdateMesh")
        .Eq()
        .ToString()
        .Field<&G::allowMultipleCanvasRenderers>("allowMultipleCanvasRenderers")
        .Field<&G::freeze>("freeze")
        .Field<&G::timeScale>("timeScale")
        .Property<&GraphicStateOf>("state")
        .End();
}
