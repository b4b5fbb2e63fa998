// Bullet rotation, the map layer, the particle events and the sea animation for the scripts.
// The particle events take the callback row of one engine object, which a script function
// becomes.
#include "host/bindings/present/PresentWraps.h"
#include "host/callbacks/CallbackTypes.h"
#include "host/present/ParticleSystemEvent.h"
#include "host/present/bullets/BulletRotationMgr.h"
#include "host/present/effects/EffectMotion.h"
#include "host/present/maplayer/MapLayerCtrl.h"
#include "platform/core/Component.h"
#include "platform/lua/LuaBinding.h"

namespace {

using ObjectCallback = callbacks::System_Action_engine_Object;

// The callback arrives by value, so the wrapper owns its copy for the length of the call and hands
// that on. Nothing is stored here; how long a handler lives is up to the component.
void AddStartEvent(ParticleSystemEvent& events, ObjectCallback func) {
    events.AddStartEvent(func);
}
// Kept apart from the Add form because the component has a separate method for each; binding both
// to one would change what scripts get.
void SetStartEvent(ParticleSystemEvent& events, ObjectCallback func) {
    events.SetStartEvent(func);
}
void AddEndEvent(ParticleSystemEvent& events, ObjectCallback func) {
    events.AddEndEvent(func);
}
void SetEndEvent(ParticleSystemEvent& events, ObjectCallback func) {
    events.SetEndEvent(func);
}

}  // namespace

void ParticleSystemEventWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // The four entries pair up as Add and Set for the start and for the end. The published names
    // match the component's methods, though the bound functions are the wrappers above.
    Class<ParticleSystemEvent, engine::Component>(state, "ParticleSystemEvent")
        .Function<SelfFn<&AddStartEvent>>("AddStartEvent")
        .Function<SelfFn<&SetStartEvent>>("SetStartEvent")
        .Function<SelfFn<&AddEndEvent>>("AddEndEvent")
        .Function<SelfFn<&SetEndEvent>>("SetEndEvent")
        .Eq()
        .ToString()
        .End();
}

void MapLayerCtrlWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using M = MapLayerCtrl;
    // The map layer has no bound method. Scripts tune it by writing the fields, and such a write
    // lands in the member directly with no setter run.
    Class<M, engine::Component>(state, "MapLayerCtrl")
        .Eq()
        .ToString()
        .Field<&M::leftBorder>("leftBorder")
        .Field<&M::rightBorder>("rightBorder")
        .Field<&M::speedToLeft>("speedToLeft")
        .Field<&M::speedScaler>("speedScaler")
        .Field<&M::mainCamera>("mainCamera")
        .End();
}

void BulletRotationWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using B = BulletRotation;
    // Speed can be changed in two ways: through SetSpeed, or by writing the field. A field write
    // does not pass through SetSpeed, so whatever else that method does is skipped, and the script
    // then has lastSpeed and needRefresh at hand to set itself.
    Class<B, engine::Component>(state, "BulletRotation")
        .Function<Fn<&B::SetSpeed>>("SetSpeed")
        .Eq()
        .ToString()
        .Field<&B::speed>("speed")
        .Field<&B::lastSpeed>("lastSpeed")
        .Field<&B::needRefresh>("needRefresh")
        .End();
}

void SeaAnimWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using S = SeaAnim;
    // The sea animation is the reverse of the map layer: scripts get three methods and no fields,
    // so its state can be changed from here through those calls alone.
    Class<S, engine::Component>(state, "SeaAnim")
        .Function<Fn<&S::ResumeElapseCoeff>>("ResumeElapseCoeff")
        .Function<Fn<&S::SetElapseCoeff>>("SetElapseCoeff")
        .Function<Fn<&S::AdjustAnimSpeed>>("AdjustAnimSpeed")
        .Eq()
        .ToString()
        .End();
}
