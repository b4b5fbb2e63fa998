/*
 * Publishes the fixture classes and enum to Lua and holds the Gadget bodies kept out of line. Each
 * Register opens a class or enum on the LuaState, chains its members under their script names and
 * closes it with End. The calls need an open module, but a base may come after its subclass:
 * Gadget names Widget before Widget is registered. SetTarget and SetPath return their own tag and
 * arguments, so a script result shows which overload ran.
 */
#include "tests/lua/BindingFixture.h"

#include "platform/core/Errors.h"
#include "platform/lua/LuaBinding.h"

namespace engine::fixture {

Gadget::~Gadget() {
    // Balances the increment in both constructors, so scripts reading Gadget.instances see live
    // objects.
    --instances;
}

std::string Gadget::SetTarget(Gadget* other, bool flag) {
    return std::string("target:") + (other ? other->name() : "nil") + ":" +
           (flag ? "true" : "false");
}

std::string Gadget::SetPath(const std::string& path, bool flag, bool extra) {
    return "path:" + path + ":" + (flag ? "true" : "false") + ":" + (extra ? "true" : "false");
}

// Throws once the object is destroyed; a script reading the property then gets the nil-index error
// text, not this message.
std::string Gadget::label() const {
    if (IsDestroyed()) {
        throw InvalidOperationError("the gadget has been destroyed");
    }
    return "label of " + name();
}

namespace {

// The default of SetPath's last parameter, as the binding passes it.
std::string SetPathDefault(Gadget& self, const std::string& path, bool flag) {
    // Fills in extra as false, so g:Set('p', true) returns "path:p:true:false".
    return self.SetPath(path, flag, false);
}

}  // namespace

void GadgetWrap::Register(LuaState& state) {
    using namespace bind;
    // Overload order matters where counts are equal. With SetTarget first, g:Set(nil, true) gives
    // "target:nil:true", although nil could also stand for a path. ListenCallback likewise
    // precedes ListenFunction, so g:Listen(nil) gives "callback:none".
    Class<Gadget, Widget>(state, "Gadget")
        .Function<Fn<&Gadget::SetTarget>, SelfFn<&SetPathDefault>, Fn<&Gadget::SetPath>>("Set")
        .Function<Fn<&Gadget::Scale>>("Scale")
        .Function<Fn<&Gadget::Toggle>>("Toggle")
        .Function<Fn<&Gadget::Greet>>("Greet")
        .Function<Fn<&Gadget::Plain>>("Plain")
        .Function<Fn<&Gadget::SetMode>>("SetMode")
        .Function<Fn<&Gadget::GetMode>>("GetMode")
        .Function<Fn<&Gadget::ListenCallback>, Fn<&Gadget::ListenFunction>>("Listen")
        .Function<Fn<&Gadget::Fire>>("Fire")
        .Function<Fn<&Gadget::Twice64>>("Twice64")
        .Function<Fn<&Gadget::Echo64>>("Echo64")
        .Function<Fn<&Gadget::Shift>>("Shift")
        .Function<Fn<&Gadget::Sum>>("Sum")
        .Function<Fn<&Gadget::Bytes>>("Bytes")
        .Function<Fn<&Gadget::Explode>>("Explode")
        .Function<Fn<&Gadget::Measure>>("Measure")
        .Function<Fn<&Gadget::LevelOf>>("LevelOf")
        .Function<Fn<&Gadget::CurrentRecord>>("CurrentRecord")
        .Function<Fn<&Gadget::Self>>("Self")
        .Function<Fn<&Gadget::AsWidget>>("AsWidget")
        .Function<Fn<&Gadget::Add>>("Add")
        .Function<Fn<&Gadget::Which>>("Which")
        .New<Ctor<>, Ctor<int>>()
        .Eq()
        .ToString()
        .CallbackConstructor<Notify>("Notify")
        .Constant("SPEED", 10)
        .Constant("KIND", "fixture")
        .Field<&Gadget::speed>("speed")
        .Field<&Gadget::serial>("serial")
        .Field<&Gadget::mode>("mode")
        .Field<&Gadget::record>("record")
        .Field<&Gadget::instances>("instances")
        .Field<&Gadget::motto>("motto")
        .Property<&Gadget::label>("label")
        .Property<&Gadget::count, &Gadget::set_count>("count")
        .Property<&Gadget::id>("id")
        .End();
}

void WidgetWrap::Register(LuaState& state) {
    using namespace bind;
    Class<Widget>(state, "Widget")
        .Function<Fn<&Widget::Describe>>("Describe")
        .Eq()
        .ToString()
        .Field<&Widget::baseValue>("baseValue")
        .End();
}

void RecordWrap::Register(LuaState& state) {
    using namespace bind;
    Class<Record>(state, "Record")
        .New<Ctor<>>()
        .ToString()
        .Field<&Record::level>("level")
        .Field<&Record::tag>("tag")
        .End();
}

void ModeWrap::Register(LuaState& state) {
    // The script names are given as separate strings, so renaming an enumerator in C++ leaves
    // scripts unaffected.
    bind::Enum<Mode>(state, "Mode")
        .Value<Mode::Off>("Off")
        .Value<Mode::On>("On")
        .Value<Mode::Auto>("Auto")
        .End();
}

}  // namespace engine::fixture
