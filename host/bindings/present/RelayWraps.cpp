// The relays' and the common signal's script tables. The destroy handlers are published under the
// lifecycle's name, "OnDestroy".
#include "host/bindings/present/CameraToolWraps.h"
#include "host/present/DftCommonSignal.h"
#include "host/present/relays/DftAniEvent.h"
#include "host/present/relays/DftCommonSignalReceiver.h"
#include "platform/lua/LuaBinding.h"
#include "platform/middleware/timeline/Marker.h"

void DftAniEventWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using A = DftAniEvent;
    // The four On methods are published beside the setters, so a script can raise an event by hand
    // as well as install its handler. OnDestroy is callable in the same way, and calling it runs
    // the handler without destroying the component.
    Class<A, engine::Component>(state, "DftAniEvent")
        .Function<Fn<&A::OnAniStart>>("OnAniStart")
        .Function<Fn<&A::OnTrigger>>("OnTrigger")
        .Function<Fn<&A::OnAniEnd>>("OnAniEnd")
        .Function<Fn<&A::OnCommonTrigger>>("OnCommonTrigger")
        .Function<Fn<&A::SetStartEvent>>("SetStartEvent")
        .Function<Fn<&A::SetTriggerEvent>>("SetTriggerEvent")
        .Function<Fn<&A::SetEndEvent>>("SetEndEvent")
        .Function<Fn<&A::SetCommonEvent>>("SetCommonEvent")
        .Function<Fn<&A::OnDestroy>>("OnDestroy")
        .Eq()
        .ToString()
        .End();
}

void DftCommonSignalWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using S = DftCommonSignal;
    // The signal is a timeline emitter, not a component, and it is the one class in these relay
    // tables with a New. Its constructor takes no arguments, so a script creates the signal first
    // and then fills in the integer, float and string parameters through the fields.
    Class<S, middleware::timeline::SignalEmitter>(state, "DftCommonSignal")
        .New<Ctor<>>()
        .Eq()
        .ToString()
        .Field<&S::intParameter>("intParameter")
        .Field<&S::floatParameter>("floatParameter")
        .Field<&S::stringParameter>("stringParameter")
        .End();
}

void DftCommonSignalReceiverWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using R = DftCommonSignalReceiver;
    // The receiving side has one handler setter and one receive method, which scripts may also
    // call directly.
    Class<R, engine::Component>(state, "DftCommonSignalReceiver")
        .Function<Fn<&R::OnReceiveCommonTrigger>>("OnReceiveCommonTrigger")
        .Function<Fn<&R::SetCommonEvent>>("SetCommonEvent")
        .Function<Fn<&R::OnDestroy>>("OnDestroy")
        .Eq()
        .ToString()
        .End();
}
