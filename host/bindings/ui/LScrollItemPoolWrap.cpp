// engine.LScrollItemPool: made from a template by scripts too. GetItem's scene-object argument
// only counts (the binding has no out-parameters): the script gets whether a copy was made.
#include "host/bindings/ui/ScrollWraps.h"
#include "host/ui/LScrollItemPool.h"
#include "platform/lua/LuaBinding.h"

namespace {

bool GetItem(LScrollItemPool& self, engine::SceneObject* go) {
    engine::SceneObject* out = go;
    return self.GetItem(out);
}

}  // namespace

void engine_LScrollItemPoolWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using P = LScrollItemPool;
    Class<P>(state, "LScrollItemPool")
        .Function<SelfFn<&GetItem>>("GetItem")
        .Function<Fn<&P::ReturnItem>>("ReturnItem")
        .Function<Fn<&P::Clear>>("Clear")
        .Function<Fn<&P::Save>>("Save")
        .Function<Fn<&P::Load>>("Load")
        .New<Ctor<engine::SceneObject*>>()
        .ToString()
        .End();
}
