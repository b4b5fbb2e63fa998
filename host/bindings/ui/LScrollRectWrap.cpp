// engine.LScrollRect: its operations, the callback constructors of its item callback types, the
// engine handlers under the toolkit's names, and its variables. The template is published under
// both its names, templateItem and prefabItem.
#include "host/bindings/ui/ScrollWraps.h"
#include "host/ui/LScrollRect.h"
#include "platform/lua/LuaBinding.h"
#include "platform/ui/EventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace {

using engine::SceneObject;
using engine::Vector2;

// Publishes the scroll rect through small free functions and one long builder chain. The functions
// take the object as their first parameter and forward to a member, which gives scripts a short
// and a full form of the same operation under one name. A free function also has a single address,
// so it can be a template argument even where the member's name is overloaded. Register then pairs
// the forms, adds the members that need no adapter and closes the table with End.
void SetTotalCount(LScrollRect& self, int32_t count, float value) {
    // The full form hands both arguments on unchanged, so a script that passes -1 as the value
    // makes the same call as the short form below.
    self.SetTotalCount(count, value);
}
void SetTotalCountKeepingOffset(LScrollRect& self, int32_t count) {
    // The short form fills in -1.0f as the value: SetTotalCount(20) in a script becomes
    // SetTotalCount(20, -1.0f) here. The number is a fixed part of the call, so it has to stay in
    // step with how LScrollRect::SetTotalCount treats its second argument.
    self.SetTotalCount(count, -1.0f);
}
void ScrollToForced(LScrollRect& self, float value, bool forceUpdateCanvas) {
    // This form lets the script decide about the canvas update itself.
    self.ScrollTo(value, forceUpdateCanvas);
}
void ScrollTo(LScrollRect& self, float value) {
    // The flag is left out instead of being written as false, so the class's own declaration
    // settles what happens without it. If that changes, the script's short form follows with no
    // edit here.
    self.ScrollTo(value);
}
void SetPosition(LScrollRect& self, Vector2 position, bool force) {
    // Scripts know this pair as SetContentAnchoredPosition; the shorter C++ names are local to
    // this file.
    self.SetContentAnchoredPosition(position, force);
}
void SetPositionUnforced(LScrollRect& self, Vector2 position) {
    // Here the missing flag is spelled out: a script that gives only a position gets force =
    // false, whatever default the member may declare.
    self.SetContentAnchoredPosition(position, false);
}
void SetOriginal(LScrollRect& self, Vector2 position, bool force) {
    // The Original pair has the same two shapes as the pair above but calls a different member, so
    // the two must not be merged.
    self.SetContentAnchoredPositionOriginal(position, force);
}
void SetOriginalUnforced(LScrollRect& self, Vector2 position) {
    // Leaving out force means false here too, which keeps the short forms of both position setters
    // alike.
    self.SetContentAnchoredPositionOriginal(position, false);
}
void SetNormalizedPosition(LScrollRect& self, float value, int32_t axis) {
    // The value comes first and the axis second, in the script call as in the member call.
    self.SetNormalizedPosition(value, axis);
}
SceneObject* Template(const LScrollRect& self) {
    // The member holds a handle, not a bare pointer, so reading it means unwrapping it with get().
    return self.templateItem.get();
}
void SetTemplate(LScrollRect& self, SceneObject* go) {
    // The way back: the script's pointer is turned into a handle before it is stored. Both
    // published names use this getter and setter, so a template set as prefabItem is also what
    // templateItem reads.
    self.templateItem = engine::HandleOf(go);
}

}  // namespace

void engine_LScrollRectWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using L = LScrollRect;
    // Where two functions stand in one Function entry, they are the full and the short form of one
    // script name. A Property with two functions is read and written through them, so setting
    // content or velocity runs the class's setter. From totalCount to layoutPriority the entries
    // name a getter alone, so these are for reading; a new count goes in through SetTotalCount.
    // The Field entries, such as onInitItem, reach the data member with no function in between.
    Class<L, engine::UIBehaviour>(state, "LScrollRect")
        .Function<SelfFn<&SetTotalCount>, SelfFn<&SetTotalCountKeepingOffset>>("SetTotalCount")
        .Function<SelfFn<&ScrollToForced>, SelfFn<&ScrollTo>>("ScrollTo")
        .Function<SelfFn<&SetNormalizedPosition>>("SetNormalizedPosition")
        .Function<Fn<&L::HeadIndexToValue>>("HeadIndexToValue")
        .Function<Fn<&L::BeginLayout>>("BeginLayout")
        .Function<Fn<&L::EndLayout>>("EndLayout")
        .Function<Fn<&L::Save>>("Save")
        .Function<Fn<&L::Load>>("Load")
        .Function<Fn<&L::IsActive>>("IsActive")
        .Function<Fn<&L::StopMovement>>("StopMovement")
        .Function<SelfFn<&SetPosition>, SelfFn<&SetPositionUnforced>>("SetContentAnchoredPosition")
        .Function<Fn<&L::SetDraggingStatus>>("SetDraggingStatus")
        .Function<Fn<&L::GetContentAnchoredPositionOriginal>>("GetContentAnchoredPositionOriginal")
        .Function<SelfFn<&SetOriginal>, SelfFn<&SetOriginalUnforced>>(
            "SetContentAnchoredPositionOriginal")
        .CallbackConstructor<L::RemoveItem>("RemoveItem")
        .CallbackConstructor<L::UpdateItem>("UpdateItem")
        .CallbackConstructor<L::InitItem>("InitItem")
        .Function<Fn<&L::Rebuild>>("Rebuild")
        .Function<Fn<&L::LayoutComplete>>("LayoutComplete")
        .Function<Fn<&L::GraphicUpdateComplete>>("GraphicUpdateComplete")
        .Function<Fn<&L::OnScroll>>("OnScroll")
        .Function<Fn<&L::OnInitializePotentialDrag>>("OnInitializePotentialDrag")
        .Function<Fn<&L::OnBeginDrag>>("OnBeginDrag")
        .Function<Fn<&L::OnEndDrag>>("OnEndDrag")
        .Function<Fn<&L::OnDrag>>("OnDrag")
        .Function<Fn<&L::CalculateLayoutInputHorizontal>>("CalculateLayoutInputHorizontal")
        .Function<Fn<&L::CalculateLayoutInputVertical>>("CalculateLayoutInputVertical")
        .Function<Fn<&L::SetLayoutHorizontal>>("SetLayoutHorizontal")
        .Function<Fn<&L::SetLayoutVertical>>("SetLayoutVertical")
        .Eq()
        .ToString()
        .Property<&Template, &SetTemplate>("prefabItem")
        .Property<&Template, &SetTemplate>("templateItem")
        .Field<&L::isStart>("isStart")
        .Field<&L::onStart>("onStart")
        .Field<&L::onInitItem>("onInitItem")
        .Field<&L::onUpdateItem>("onUpdateItem")
        .Field<&L::onReturnItem>("onReturnItem")
        .Property<&L::content, &L::set_content>("content")
        .Property<&L::horizontal, &L::set_horizontal>("horizontal")
        .Property<&L::vertical, &L::set_vertical>("vertical")
        .Property<&L::movementType, &L::set_movementType>("movementType")
        .Property<&L::elasticity, &L::set_elasticity>("elasticity")
        .Property<&L::inertia, &L::set_inertia>("inertia")
        .Property<&L::decelerationRate, &L::set_decelerationRate>("decelerationRate")
        .Property<&L::scrollSensitivity, &L::set_scrollSensitivity>("scrollSensitivity")
        .Property<&L::viewport, &L::set_viewport>("viewport")
        .Property<&L::horizontalScrollbar, &L::set_horizontalScrollbar>("horizontalScrollbar")
        .Property<&L::verticalScrollbar, &L::set_verticalScrollbar>("verticalScrollbar")
        .Property<&L::horizontalScrollbarVisibility, &L::set_horizontalScrollbarVisibility>(
            "horizontalScrollbarVisibility")
        .Property<&L::verticalScrollbarVisibility, &L::set_verticalScrollbarVisibility>(
            "verticalScrollbarVisibility")
        .Property<&L::horizontalScrollbarSpacing, &L::set_horizontalScrollbarSpacing>(
            "horizontalScrollbarSpacing")
        .Property<&L::verticalScrollbarSpacing, &L::set_verticalScrollbarSpacing>(
            "verticalScrollbarSpacing")
        .Property<&L::onValueChanged, &L::set_onValueChanged>("onValueChanged")
        .Property<&L::isNewLoadingMethod, &L::set_isNewLoadingMethod>("isNewLoadingMethod")
        .Property<&L::loadSpeed, &L::set_loadSpeed>("loadSpeed")
        .Property<&L::velocity, &L::set_velocity>("velocity")
        .Property<&L::totalCount>("totalCount")
        .Property<&L::value>("value")
        .Property<&L::axisSign>("axisSign")
        .Property<&L::paddingFront>("paddingFront")
        .Property<&L::paddingEnd>("paddingEnd")
        .Property<&L::minWidth>("minWidth")
        .Property<&L::preferredWidth>("preferredWidth")
        .Property<&L::flexibleWidth>("flexibleWidth")
        .Property<&L::minHeight>("minHeight")
        .Property<&L::preferredHeight>("preferredHeight")
        .Property<&L::flexibleHeight>("flexibleHeight")
        .Property<&L::layoutPriority>("layoutPriority")
        .End();
}
