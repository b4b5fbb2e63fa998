// The camera-brain relay's and the dolly path end points' script tables.
#include "host/bindings/present/CameraToolWraps.h"
#include "host/present/cameras/CameraBrainEventsHandler.h"
#include "host/present/cameras/DollyEndPointList.h"
#include "platform/lua/LuaBinding.h"
#include "platform/lua/LuaCollectionBinding.h"

// Publishes the dolly end points on top of the component table. The entries come from member
// pointers, so renaming a C++ member breaks the build here, while the quoted name is what scripts
// depend on.
void DollyEndPointListWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using D = DollyEndPointList;
    Class<D, engine::Component>(state, "DollyEndPointList")
        .Function<Fn<&D::ResetPathEndPoints>>("ResetPathEndPoints")
        .Eq()
        .ToString()
        .Field<&D::Points>("Points")
        .Field<&D::Paths>("Paths")
        .End();
}

void CameraBrainEventsHandlerWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using H = CameraBrainEventsHandler;
    // No function is bound: scripts reach the relay through its three fields, and no New is
    // registered, so this table offers no way to construct one.
    Class<H, engine::Component>(state, "CameraBrainEventsHandler")
        .Eq()
        .ToString()
        .Field<&H::OnBlendStarted>("OnBlendStarted")
        .Field<&H::OnBlendFinished>("OnBlendFinished")
        .Field<&H::OnCutFinished>("OnCutFinished")
        .End();
}
