// The 2D prediction item's script table: recording and restoring, and its six relay events.
#include "host/bindings/shell/ResourceWraps.h"
#include "host/shell/physics2d/Physics2DItem.h"
#include "platform/lua/LuaBinding.h"

void Physics2DItemWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // The six events are data members of the item, hence Field with a member pointer and no getter
    // function. Scripts look each entry up by its quoted name, so renaming a C++ member must leave
    // the string as it is.
    Class<Physics2DItem, engine::Component>(state, "Physics2DItem")
        .Function<Fn<&Physics2DItem::RecordState>>("RecordState")
        .Function<Fn<&Physics2DItem::ResumeState>>("ResumeState")
        .Eq()
        .ToString()
        .Field<&Physics2DItem::CollisionEnter>("CollisionEnter")
        .Field<&Physics2DItem::CollisionStay>("CollisionStay")
        .Field<&Physics2DItem::CollisionExit>("CollisionExit")
        .Field<&Physics2DItem::TriggerEnter>("TriggerEnter")
        .Field<&Physics2DItem::TriggerStay>("TriggerStay")
        .Field<&Physics2DItem::TriggerExit>("TriggerExit")
        .End();
}
