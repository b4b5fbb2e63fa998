// The item list's script table: its array of template objects.
#include "host/bindings/ui/GadgetWraps.h"
#include "host/ui/gadgets/ItemList.h"
#include "platform/lua/LuaBinding.h"

void ItemListWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<ItemList, engine::Component>(state, "ItemList")
        .Eq()
        .ToString()
        .Field<&ItemList::prefabItem>("prefabItem")
        .End();
}
