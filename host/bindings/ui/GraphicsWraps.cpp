// The custom graphics' and hit filters' script tables.
#include "host/bindings/ui/GraphicsWraps.h"
#include "host/ui/graphics/AlphaCheck.h"
#include "platform/lua/LuaBinding.h"

// Publishes AlphaCheck to scripts as a component table with equality, string conversion and two
// settings, both bound directly to data members with no setter in between.
void AlphaCheckWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<AlphaCheck, engine::Component>(state, "AlphaCheck")
        .Eq()
        .ToString()
        .Field<&AlphaCheck::AlphaThreshold>("AlphaThreshold")
        .Field<&AlphaCheck::IncludeMaterialAlpha>("IncludeMaterialAlpha")
        .End();
}
