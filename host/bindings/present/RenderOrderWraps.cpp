// The shared sorting orders for the scripts: the manager (no "New"; its one instance through
// GetInstance) and the component's band. The band enum has no table of its own: the scripts get
// its values from `layer` and hand them back, so its script name and value names are set here.
#include "host/bindings/present/PresentWraps.h"
#include "host/present/renderorder/RenderOrder.h"
#include "host/present/renderorder/RenderOrderMgr.h"
#include "platform/core/Component.h"
#include "platform/lua/LuaBinding.h"
#include "platform/render/Renderer.h"

namespace {

void NameTheBandEnum() {
    using L = RenderOrderMgr::RENDER_LAYER;
    engine::BoundType& type = engine::BoundTypeOf<L>();
    type.name = "RenderOrderMgr.RENDER_LAYER";
    type.enumNames[static_cast<int64_t>(L::TOP)] = "TOP";
    type.enumNames[static_cast<int64_t>(L::BOTTOM)] = "BOTTOM";
    type.enumNames[static_cast<int64_t>(L::SUPER_BOTTOM)] = "SUPER_BOTTOM";
}

}  // namespace

void RenderOrderWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using R = RenderOrder;
    NameTheBandEnum();
    Class<R, engine::Component>(state, "RenderOrder")
        .Function<Fn<&R::ChangeLayer>>("ChangeLayer")
        .Eq()
        .ToString()
        .Field<&R::layer>("layer")
        .End();
}

void RenderOrderMgrWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using M = RenderOrderMgr;
    NameTheBandEnum();
    Class<M>(state, "RenderOrderMgr")
        .Function<Fn<&M::GetInstance>>("GetInstance")
        .Function<Fn<&M::AddRender>>("AddRender")
        .Function<Fn<&M::RemoveRender>>("RemoveRender")
        .ToString()
        .End();
}
