// The picture holder's script table: the two look-ups and the sprite list.
#include "host/bindings/ui/GadgetWraps.h"
#include "host/ui/gadgets/PicHolder.h"
#include "platform/lua/LuaBinding.h"

void PicHolderWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using P = PicHolder;
    Class<P, engine::Component>(state, "PicHolder")
        .Function<Fn<&P::GetSpriteByIndex>>("GetSpriteByIndex")
        .Function<Fn<&P::GetSpriteByName>>("GetSpriteByName")
        .Eq()
        .ToString()
        .Property<&P::pics, &P::set_pics>("pics")
        .End();
}
