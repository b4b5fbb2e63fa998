// Seated pose IK's script table: the eight variables the scripts set.
#include "host/bindings/present/CharacterWraps.h"
#include "host/present/sitpose/SitPoseIK.h"
#include "platform/core/Transform.h"
#include "platform/lua/LuaBinding.h"
#include "platform/render/SkinnedMeshRenderer.h"

// Goes into the global table, while the renderer below goes into the engine table, so the two
// calls need different open tables even though they share a source file.
void SitPoseIKWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using C = SitPoseIK;
    Class<C, engine::Component>(state, "SitPoseIK")
        .Eq()
        .ToString()
        .Field<&C::enableIk>("enableIk")
        .Field<&C::showSolverDebug>("showSolverDebug")
        .Field<&C::BodyBindTarget>("BodyBindTarget")
        .Field<&C::LeftFootBindTarget>("LeftFootBindTarget")
        .Field<&C::RightFootBindTarget>("RightFootBindTarget")
        .Field<&C::useFootIKRotation>("useFootIKRotation")
        .Field<&C::leftFootAngleOffset>("leftFootAngleOffset")
        .Field<&C::rightFootAngleOffset>("rightFootAngleOffset")
        .End();
}

void engine_SkinnedMeshRendererWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // The base named here is the renderer, so this table builds on that class and not directly on
    // the component. It adds no members of its own.
    Class<engine::SkinnedMeshRenderer, engine::Renderer>(state, "SkinnedMeshRenderer")
        .Eq()
        .ToString()
        .End();
}
