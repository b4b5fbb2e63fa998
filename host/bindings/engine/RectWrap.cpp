// engine.Rect: a 2D rectangle by corner and size, a value: every read gives a copy.
#include "host/bindings/engine/EngineWraps.h"
#include "platform/core/Rect.h"
#include "platform/lua/LuaBinding.h"

namespace {

using engine::Rect;
using engine::Vector2;

// Gives scripts the call with a point alone. A member's address carries its full parameter list
// without default arguments, so the short call needs a function of its own.
bool Contains(Rect& self, const Vector2& point) {
    return self.Contains(point);
}

bool Overlaps(Rect& self, const Rect& other) {
    return self.Overlaps(other);
}

}  // namespace

void engine_RectWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // Since reads give copies, setting x on a rectangle read from another object's property
    // changes just the copy; the script has to assign the rectangle back. The constructors differ
    // by count: none, two vectors or four floats. The properties from position to yMax have
    // setters, while min and max have getters alone, so a corner is moved through xMin, yMin, xMax
    // and yMax.
    Class<Rect>(state, "Rect")
        .Function<SelfFn<&Contains>, Fn<&Rect::Contains>>("Contains")
        .Function<SelfFn<&Overlaps>, Fn<&Rect::Overlaps>>("Overlaps")
        .Function<Fn<&Rect::MinMaxRect>>("MinMaxRect")
        .Function<Fn<&Rect::ToString>>("ToString")
        .New<Ctor<>, Ctor<Vector2, Vector2>, Ctor<float, float, float, float>>()
        .ToString()
        .Field<&Rect::x>("x")
        .Field<&Rect::y>("y")
        .Field<&Rect::width>("width")
        .Field<&Rect::height>("height")
        .Property<&Rect::position, &Rect::set_position>("position")
        .Property<&Rect::size, &Rect::set_size>("size")
        .Property<&Rect::center, &Rect::set_center>("center")
        .Property<&Rect::xMin, &Rect::set_xMin>("xMin")
        .Property<&Rect::yMin, &Rect::set_yMin>("yMin")
        .Property<&Rect::xMax, &Rect::set_xMax>("xMax")
        .Property<&Rect::yMax, &Rect::set_yMax>("yMax")
        .Property<&Rect::min>("min")
        .Property<&Rect::max>("max")
        .End();
}
