// The screen snapper of a horizontal scroll view and the pager of `engine.Extensions`.
#include "host/bindings/ui/PagedWraps.h"
#include "host/ui/HScrollSnap.h"
#include "host/ui/HorizontalScrollSnap.h"
#include "platform/core/SceneObject.h"
#include "platform/lua/LuaBinding.h"
#include "platform/ui/EventData.h"

namespace {

// A member pointer such as &H::NextScreen keeps its whole parameter list, so the script form
// without the flag needs a function of its own that passes false.
void NextAnimated(HScrollSnap& snap) {
    snap.NextScreen(false);
}
void PreviousAnimated(HScrollSnap& snap) {
    snap.PreviousScreen(false);
}
// Fills in only the flag; the screen index goes to GoToScreen as the script gave it.
void GoToAnimated(HScrollSnap& snap, int32_t screen) {
    snap.GoToScreen(screen, false);
}

}  // namespace

// curIndex and preIndex have a getter and no setter, the form that makes RichText's
// preferredHeight read-only, while the Field entries name data members directly.
void HorizontalScrollSnapWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using H = HorizontalScrollSnap;
    Class<H, engine::Component>(state, "HorizontalScrollSnap")
        .Function<Fn<&H::MovePreScreen>>("MovePreScreen")
        .Function<Fn<&H::MoveNextScreen>>("MoveNextScreen")
        .Function<Fn<&H::MoveScreen>>("MoveScreen")
        .Function<Fn<&H::MoveScreenImmediate>>("MoveScreenImmediate")
        .Function<Fn<&H::Reset>>("Reset")
        .Function<Fn<&H::OnEndDrag>>("OnEndDrag")
        .Function<Fn<&H::OnDrag>>("OnDrag")
        .Eq()
        .ToString()
        .Field<&H::ScreensContainer>("ScreensContainer")
        .Field<&H::Screens>("Screens")
        .Field<&H::StartingScreen>("StartingScreen")
        .Field<&H::HrzDistaince>("HrzDistaince")
        .Field<&H::DragEndAction>("DragEndAction")
        .Property<&H::curIndex>("curIndex")
        .Property<&H::preIndex>("preIndex")
        .End();
}

void HScrollSnapWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using H = HScrollSnap;
    // NextScreen, PreviousScreen and GoToScreen each list two forms under one name: the member
    // with its flag, and a SelfFn whose first parameter is the component. GoToScreen with 2 alone
    // therefore runs GoToAnimated, which calls snap.GoToScreen(2, false). Scripts find members by
    // the quoted strings, so renaming a C++ member needs a new pointer here but the same string.
    Class<H, engine::Component>(state, "HScrollSnap")
        .Function<Fn<&H::Init>>("Init")
        .Function<Fn<&H::AlignScreen>>("AlignScreen")
        .Function<Fn<&H::NextScreen>, SelfFn<&NextAnimated>>("NextScreen")
        .Function<Fn<&H::PreviousScreen>, SelfFn<&PreviousAnimated>>("PreviousScreen")
        .Function<Fn<&H::GoToScreen>, SelfFn<&GoToAnimated>>("GoToScreen")
        .Function<Fn<&H::CurrentScreen>>("CurrentScreen")
        .Function<Fn<&H::AddChild>>("AddChild")
        .Function<Fn<&H::RemoveChild>>("RemoveChild")
        .Function<Fn<&H::OnBeginDrag>>("OnBeginDrag")
        .Function<Fn<&H::OnEndDrag>>("OnEndDrag")
        .Function<Fn<&H::OnDrag>>("OnDrag")
        .Eq()
        .ToString()
        .Field<&H::Pagination>("Pagination")
        .Field<&H::NextButton>("NextButton")
        .Field<&H::PrevButton>("PrevButton")
        .Field<&H::transitionSpeed>("transitionSpeed")
        .Field<&H::UseFastSwipe>("UseFastSwipe")
        .Field<&H::FastSwipeThreshold>("FastSwipeThreshold")
        .Field<&H::StartingScreen>("StartingScreen")
        .Field<&H::PageStep>("PageStep")
        .Property<&H::CurrentPage>("CurrentPage")
        .Property<&H::Screens>("Screens")
        .Field<&H::autoSnap>("autoSnap")
        .End();
}
