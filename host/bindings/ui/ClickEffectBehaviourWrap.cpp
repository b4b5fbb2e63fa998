// The click effect's script table: Init, RegisterEffect with none, one or two callbacks,
// UnRegisterEffect and the two follow settings.
#include "host/bindings/ui/GadgetWraps.h"
#include "host/ui/gadgets/ClickEffectBehaviour.h"
#include "platform/lua/LuaBinding.h"

namespace {

using B = ClickEffectBehaviour;
using Handler = ClickEffectBehaviour_Handler;

void RegisterOnly(B& self, engine::SceneObject* go) {
    self.RegisterEffect(go, nullptr, nullptr);
}
void RegisterWithPlay(B& self, engine::SceneObject* go, Handler play) {
    self.RegisterEffect(go, play, nullptr);
}

}  // namespace

void ClickEffectBehaviourWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<B, engine::Component>(state, "ClickEffectBehaviour")
        .Function<Fn<&B::Init>>("Init")
        .Function<SelfFn<&RegisterOnly>, SelfFn<&RegisterWithPlay>, Fn<&B::RegisterEffect>>(
            "RegisterEffect")
        .Function<Fn<&B::UnRegisterEffect>>("UnRegisterEffect")
        .Eq()
        .ToString()
        .Field<&B::lerpSpeed>("lerpSpeed")
        .Field<&B::lerpDisLimit>("lerpDisLimit")
        .End();
}
