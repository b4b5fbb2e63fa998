// The model click area's script table: Init and the event it raises on a click.
#include "host/bindings/ui/InputWraps.h"
#include "host/ui/input/ModelDrag.h"
#include "platform/lua/LuaBinding.h"

void ModelDragWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<ModelDrag, engine::Component>(state, "ModelDrag")
        .Function<Fn<&ModelDrag::Init>>("Init")
        .Eq()
        .ToString()
        .Field<&ModelDrag::onModelClick>("onModelClick")
        .End();
}
