// The placement helper's script table. The scripts know the template, the two placement
// callbacks and the placed-copy test by two names each ("Prefab" and "Object"); both names
// reach the same member through the same glue.
#include "host/bindings/sdk/ARWraps.h"
#include "host/sdk/ar/ARHelper.h"
#include "platform/lua/LuaBinding.h"

void ARHelperWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using H = ARHelper;
    Class<H, engine::Component>(state, "ARHelper")
        .Function<Fn<&H::Init>>("Init")
        .Function<Fn<&H::ResetAll>>("ResetAll")
        .Function<Fn<&H::StopPlaneCheck>>("StopPlaneCheck")
        .Function<Fn<&H::ResumePlaneCheck>>("ResumePlaneCheck")
        .Function<Fn<&H::SetPlaneCheck>>("SetPlaneCheck")
        .Function<Fn<&H::ShowAllPlane>>("ShowAllPlane")
        .Function<Fn<&H::IsHaveInsObject>>("IsHaveInsPrefab")
        .Function<Fn<&H::IsHaveInsObject>>("IsHaveInsObject")
        .Function<Fn<&H::Destroy>>("Destroy")
        .Eq()
        .ToString()
        .Field<&H::tplObject>("tplPrefab")
        .Field<&H::tplObject>("tplObject")
        .Field<&H::longPressTimeDef>("longPressTimeDef")
        .Field<&H::minDisDef>("minDisDef")
        .Field<&H::planeCountCB>("planeCountCB")
        .Field<&H::distanceCB>("distanceCB")
        .Field<&H::insObjectFailCB>("insPrefabFailCB")
        .Field<&H::insObjectFailCB>("insObjectFailCB")
        .Field<&H::insObjectSuccCB>("insPrefabSuccCB")
        .Field<&H::insObjectSuccCB>("insObjectSuccCB")
        .End();
}
