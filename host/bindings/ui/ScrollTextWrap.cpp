// The marquee text's script table. Its speed, delay and padding are constants of the table,
// fixed at registration, so a script reads them without a call into the host.
#include "host/bindings/ui/ToolboxWraps.h"
#include "host/ui/marquee/ScrollText.h"
#include "platform/lua/LuaBinding.h"

void ScrollTextWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using S = ScrollText;
    Class<S, engine::Component>(state, "ScrollText")
        .Function<Fn<&S::SetText>>("SetText")
        .Function<Fn<&S::SetMaskEnable>>("SetMaskEnable")
        .Function<Fn<&S::Clear>>("Clear")
        .Function<Fn<&S::SetVisible>>("SetVisible")
        .Eq()
        .ToString()
        .Constant("SPEED", S::SPEED)
        .Constant("DELAY_TIME", S::DELAY_TIME)
        .Constant("PADDING", S::PADDING)
        .Field<&S::Vertical>("Vertical")
        .End();
}
