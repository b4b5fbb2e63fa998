// Puppet2dChar's script table. AddParameterValue with three arguments tries the name overload
// before the parameter overload, so nil takes the name form (and finds nothing).
#include <optional>
#include <string>

#include "host/bindings/present/Puppet2dWraps.h"
#include "host/present/puppet2d/Puppet2dChar.h"
#include "platform/lua/LuaBinding.h"
#include "platform/lua/LuaCollections.h"

namespace {

using Mode = middleware::model2d::ParameterBlendMode;
using Parameter = middleware::model2d::Model2DParameter;

// The name is optional so that nil is accepted here as an empty value instead of failing the
// match. A call such as AddParameterValue(nil, 0.5, mode) therefore ends in this function, skips
// the body and adds nothing, and the parameter overload is not tried.
void AddByName(Puppet2dChar& self, std::optional<std::string> name, float value, Mode mode) {
    if (name) {
        // Dereferencing is valid only behind the check above. The string argument selects the
        // component's name overload, since a string cannot convert to a parameter pointer.
        self.AddParameterValue(*name, value, mode);
    }
}
// Serves the script call that passes no argument besides the object, by supplying the null
// parameter itself.
void RemoveNone(Puppet2dChar& self) {
    self.removeParameterValue(nullptr);
}
}  // namespace

void Puppet2dCharWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using C = Puppet2dChar;
    using AddByParameter = void (C::*)(Parameter*, float, Mode);
    // The alias and the cast are needed because AddParameterValue is overloaded and its bare
    // address would be ambiguous; removeParameterValue has one form and needs no cast. The order
    // inside a multiple binding matters: swapping the two AddParameterValue entries would let the
    // parameter form see nil first. Sources and Destinations are properties, so reads and writes
    // run the getter and setter, while the fields are accessed directly.
    Class<C, engine::Component>(state, "Puppet2dChar")
        .Function<Fn<&C::SetReactMotions>>("SetReactMotions")
        .Function<Fn<&C::SetAction>>("SetAction")
        .Function<Fn<&C::LoadPics>>("LoadPics")
        .Function<Fn<&C::ClearPics>>("ClearPics")
        .Function<Fn<&C::SetCenterPart>>("SetCenterPart")
        .Function<Fn<&C::SetTouchParts>>("SetTouchParts")
        .Function<Fn<&C::SetDragParts>>("SetDragParts")
        .Function<Fn<&C::GetTouchPart>>("GetTouchPart")
        .Function<Fn<&C::GetDragPart>>("GetDragPart")
        .Function<Fn<&C::SetParaRange>>("SetParaRange")
        .Function<Fn<&C::SetMouseInputActions>>("SetMouseInputActions")
        .Function<Fn<&C::GetPuppet2dParameter>>("GetPuppet2dParameter")
        .Function<Fn<&C::GetDrawablePart>>("GetDrawablePart")
        .Function<Fn<&C::SetParameterValue>>("SetParameterValue")
        .Function<Fn<&C::FixedReactRange>>("FixedReactRange")
        .Function<Fn<&C::IgonreReactPos>>("IgonreReactPos")
        .Function<SelfFn<&AddByName>, Fn<static_cast<AddByParameter>(&C::AddParameterValue)>>(
            "AddParameterValue")
        .Function<Fn<&C::removeParameterValue>, SelfFn<&RemoveNone>>("removeParameterValue")
        .Function<Fn<&C::ChangeParameterData>>("ChangeParameterData")
        .Eq()
        .ToString()
        .Field<&C::physicsFile>("physicsFile")
        .Field<&C::DragCheckRate>("DragCheckRate")
        .Field<&C::DragRateX>("DragRateX")
        .Field<&C::DragRateY>("DragRateY")
        .Field<&C::ResponseClick>("ResponseClick")
        .Field<&C::reactPos>("reactPos")
        .Field<&C::DampingTime>("DampingTime")
        .Field<&C::screenPos>("screenPos")
        .Field<&C::FinishAction>("FinishAction")
        .Field<&C::EventAction>("EventAction")
        .Field<&C::paraRanges>("paraRanges")
        .Field<&C::inDrag>("inDrag")
        .Property<&C::Sources, &C::set_Sources>("Sources")
        .Property<&C::Destinations, &C::set_Destinations>("Destinations")
        .End();
}
