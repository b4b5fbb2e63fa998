// The paged item view and its item.
#include "host/bindings/ui/PagedWraps.h"
#include "host/ui/FScrollPage.h"
#include "platform/lua/LuaBinding.h"
#include "platform/ui/EventData.h"
#include "platform/ui/RectTransform.h"

namespace {

// Supplies the form of Init without an argument. A pointer to a member function carries no default
// arguments, so the short form needs a function of its own.
void InitFirst(FScrollPage& page) {
    page.Init(0);
}

}  // namespace

// Registers the view alone; its items have their own Register below, and both are needed for
// scripts to use the two types.
void FScrollPageWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using P = FScrollPage;
    // Init has two forms under one key: with an argument the member runs directly, and with none
    // InitFirst passes 0, so page:Init() equals page:Init(0). The keys PicthScale and IsPitchMod
    // are spelled as the members are, and scripts must use them so.
    Class<P, engine::Component>(state, "FScrollPage")
        .Function<Fn<&P::Init>, SelfFn<&InitFirst>>("Init")
        .Function<Fn<&P::MoveToItemID>>("MoveToItemID")
        .Function<Fn<&P::SetMaxItemAsLast>>("SetMaxItemAsLast")
        .CallbackConstructor<P::FScrollItemCallback>("FScrollItemCallback")
        .Function<Fn<&P::OnPointerDown>>("OnPointerDown")
        .Function<Fn<&P::OnPointerUp>>("OnPointerUp")
        .Function<Fn<&P::OnPointerExit>>("OnPointerExit")
        .Eq()
        .ToString()
        .Field<&P::IsAutoInit>("IsAutoInit")
        .Field<&P::ChildNum>("ChildNum")
        .Field<&P::ChildTpl>("ChildTpl")
        .Field<&P::MiddleIndexOnInit>("MiddleIndexOnInit")
        .Field<&P::Content>("Content")
        .Field<&P::CenterAnchorPosition>("CenterAnchorPosition")
        .Field<&P::Margin>("Margin")
        .Field<&P::ScrollSize>("ScrollSize")
        .Field<&P::SlideType>("SlideType")
        .Field<&P::SlideDis>("SlideDis")
        .Field<&P::SlideCoefficient>("SlideCoefficient")
        .Field<&P::PicthScale>("PicthScale")
        .Field<&P::NarrowScale>("NarrowScale")
        .Field<&P::IsPitchMod>("IsPitchMod")
        .Field<&P::IsFadeMode>("IsFadeMode")
        .Field<&P::NormalAlpha>("NormalAlpha")
        .Field<&P::PitchAlpha>("PitchAlpha")
        .Field<&P::IsSlipMode>("IsSlipMode")
        .Field<&P::IsBanItemClick>("IsBanItemClick")
        .Field<&P::itemInitedCallback>("itemInitedCallback")
        .Field<&P::itemClickCallback>("itemClickCallback")
        .Field<&P::itemPitchCallback>("itemPitchCallback")
        .End();
}

// Uses the same header as the view, because the page and its item are declared together.
void FScrollItemWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using I = FScrollItem;
    // The item publishes pointer down and up but, unlike the page, no OnPointerExit. Its
    // scrollPage and ItemID are writable fields, so a script can change an item's page or number
    // without the page being told.
    Class<I, engine::Component>(state, "FScrollItem")
        .Function<Fn<&I::OnScrollInit>>("OnScrollInit")
        .Function<Fn<&I::OnScrollClick>>("OnScrollClick")
        .Function<Fn<&I::OnScrollPitch>>("OnScrollPitch")
        .Function<Fn<&I::OnPointerDown>>("OnPointerDown")
        .Function<Fn<&I::OnPointerUp>>("OnPointerUp")
        .Eq()
        .ToString()
        .Field<&I::scrollPage>("scrollPage")
        .Field<&I::ItemID>("ItemID")
        .Field<&I::lastPointer>("lastPointer")
        .Field<&I::rectTF>("rectTF")
        .End();
}
