// The paged scroll list and its item. The item template is published under both of its names
// (`ItemPrefab`, `ItemTemplate`); records pass through without members; the three lists are the
// page's own (System.Collections.Generic.List_LScrollData and List_engine_Transform).
#include "host/bindings/ui/PagedWraps.h"
#include "host/ui/LScrollPage.h"
#include "platform/lua/LuaBinding.h"
#include "platform/ui/EventData.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Scrollbar.h"

namespace {

// Gives scripts two tables, one for the paged list and one for its items. Each Register makes a
// single builder chain that names the C++ class, its base and its script name, adds the entries
// and closes with End. Operations are bound as member functions and variables as plain fields, so
// a script and the C++ code work on the same members of the same object. The one adapter here
// exists to give Init a form without an argument.
void InitFirst(LScrollPage& page) {
    // A default argument is not part of a function's type and is lost when its address is taken,
    // so the short form needs a function of its own. A script's Init() arrives here as Init(0).
    page.Init(0);
}

}  // namespace

// The member pointers are checked when this compiles, but the quoted names are not. Renaming a C++
// member shows up as a build error, while changing a string only shows when a script looks the old
// name up. Spellings such as FilteDataListForShow, PicthScale and isDraging are therefore part of
// the script interface and have to stay as they are.
void LScrollPageWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using P = LScrollPage;
    // Init carries two candidates under one name, the member itself and the adapter that supplies
    // 0. The variables are bound as fields with no setter named, so assigning DataCount or
    // ScrollType from a script does not by itself call Init or UpdateMaskItems.
    Class<P, engine::Component>(state, "LScrollPage")
        .Function<Fn<&P::Init>, SelfFn<&InitFirst>>("Init")
        .Function<Fn<&P::RecycleTFForShow>>("RecycleTFForShow")
        .Function<Fn<&P::FilteDataListForShow>>("FilteDataListForShow")
        .Function<Fn<&P::CalItemPosToMask>>("CalItemPosToMask")
        .Function<Fn<&P::CalItemPosToContent>>("CalItemPosToContent")
        .Function<Fn<&P::CalItemScaleToMask>>("CalItemScaleToMask")
        .Function<Fn<&P::CalItemUIDataToMask>>("CalItemUIDataToMask")
        .Function<Fn<&P::SetItemUI>>("SetItemUI")
        .Function<Fn<&P::BindItemRectFromPool>>("BindItemRectFromPool")
        .Function<Fn<&P::UpdateMaskItems>>("UpdateMaskItems")
        .Function<Fn<&P::SortItemScaleToLast>>("SortItemScaleToLast")
        .Function<Fn<&P::MoveToItemID>>("MoveToItemID")
        .CallbackConstructor<P::LScrollItemCallback>("LScrollItemCallback")
        .Function<Fn<&P::OnPointerDown>>("OnPointerDown")
        .Function<Fn<&P::OnPointerUp>>("OnPointerUp")
        .Eq()
        .ToString()
        .Field<&P::IsAutoInit>("IsAutoInit")
        .Field<&P::DataCount>("DataCount")
        .Field<&P::ItemTemplate>("ItemPrefab")
        .Field<&P::ItemTemplate>("ItemTemplate")
        .Field<&P::MiddleIndexOnInit>("MiddleIndexOnInit")
        .Field<&P::PoolContainer>("PoolContainer")
        .Field<&P::Content>("Content")
        .Field<&P::ContentAnchorPosition>("ContentAnchorPosition")
        .Field<&P::MaskRect>("MaskRect")
        .Field<&P::MarginSize>("MarginSize")
        .Field<&P::ItemSize>("ItemSize")
        .Field<&P::ScrollType>("ScrollType")
        .Field<&P::PicthScale>("PicthScale")
        .Field<&P::NarrowScale>("NarrowScale")
        .Field<&P::PitchItemNum>("PitchItemNum")
        .Field<&P::ScrollDis>("ScrollDis")
        .Field<&P::ClickDis>("ClickDis")
        .Field<&P::ScrollCoefficient>("ScrollCoefficient")
        .Field<&P::DirectMoveTime>("DirectMoveTime")
        .Field<&P::MinMoveDisOnUp>("MinMoveDisOnUp")
        .Field<&P::MoveBackCoefficient>("MoveBackCoefficient")
        .Field<&P::ScrollBar>("ScrollBar")
        .Field<&P::ScrollBarHideCount>("ScrollBarHideCount")
        .Field<&P::IsFadeMode>("IsFadeMode")
        .Field<&P::NormalAlpha>("NormalAlpha")
        .Field<&P::PitchAlpha>("PitchAlpha")
        .Field<&P::IsBanScroll>("IsBanScroll")
        .Field<&P::IsBanItemClick>("IsBanItemClick")
        .Field<&P::TestDirectMove>("TestDirectMove")
        .Field<&P::MoveDataIndex>("MoveDataIndex")
        .Field<&P::ScrollDataList>("ScrollDataList")
        .Field<&P::ShowDataList>("ShowDataList")
        .Field<&P::PoolTFList>("PoolTFList")
        .Field<&P::isDraging>("isDraging")
        .Field<&P::mouseVector>("mouseVector")
        .Field<&P::moveVector>("moveVector")
        .Field<&P::MaskSize>("MaskSize")
        .Field<&P::MaskPos>("MaskPos")
        .Field<&P::NowDataID>("NowDataID")
        .Field<&P::itemInitedCallback>("itemInitedCallback")
        .Field<&P::itemClickCallback>("itemClickCallback")
        .Field<&P::itemPitchCallback>("itemPitchCallback")
        .Field<&P::itemRecycleCallback>("itemRecycleCallback")
        .Field<&P::itemMoveCallback>("itemMoveCallback")
        .End();
}

// The item's pointer handlers share their names with the page's, but they are bound to
// LScrollItem's own functions, so calling OnPointerDown on an item and on its page are two
// different calls.
void LScrollItemWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using I = LScrollItem;
    // scrollPage and ItemID are open to writing like the other fields, with no function to check a
    // new value.
    Class<I, engine::Component>(state, "LScrollItem")
        .Function<Fn<&I::OnScrollInit>>("OnScrollInit")
        .Function<Fn<&I::OnScrollClick>>("OnScrollClick")
        .Function<Fn<&I::OnScrollPitch>>("OnScrollPitch")
        .Function<Fn<&I::OnScrollRecycle>>("OnScrollRecycle")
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
