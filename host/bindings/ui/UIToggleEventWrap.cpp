// UIToggleEvent's script table: Rebind, its two events and the index offset. Its index event is
// published as the engine event of one int it derives from.
#include "host/bindings/ui/ControlWraps.h"
#include "host/ui/controls/ExtendedControls.h"
#include "platform/core/Errors.h"
#include "platform/lua/LuaBinding.h"

namespace {

// The component raises its events unchecked, so nil is refused.
template <class Event, std::shared_ptr<Event> UIToggleEvent::*M>
std::shared_ptr<Event> Get(const UIToggleEvent& self) {
    return self.*M;
}
template <class Event, std::shared_ptr<Event> UIToggleEvent::*M>
void Set(UIToggleEvent& self, std::shared_ptr<Event> event) {
    if (event == nullptr) {
        throw engine::NullReferenceError();
    }
    self.*M = std::move(event);
}

}  // namespace

void UIToggleEventWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using T = UIToggleEvent;
    using Inverse = T::InverseEvent;
    using Index = T::ToggleIndexEvent;
    PublishAsBase<Index, engine::Event<void(int32_t)>>("UIToggleEvent.ToggleIndexEvent");
    Class<T, engine::Component>(state, "UIToggleEvent")
        .Function<Fn<&T::Rebind>>("Rebind")
        .Eq()
        .ToString()
        .Property<&Get<Inverse, &T::onValueChangedInverse>,
                  &Set<Inverse, &T::onValueChangedInverse>>("onValueChangedInverse")
        .Property<&Get<Index, &T::onToggleSelectedOfIndex>,
                  &Set<Index, &T::onToggleSelectedOfIndex>>("onToggleSelectedOfIndex")
        .Field<&T::toggleSelectedOfIndexOffset>("toggleSelectedOfIndexOffset")
        .End();
}
