// The elliptic carousel's script table: its operations, the constructors of its three
// callback types, its engine handlers (per-frame update, enable, disable) and its fields.
// StepAutoRotation is published beside the update handler.
#include "host/bindings/ui/CarouselWraps.h"
#include "host/ui/CircleList.h"
#include "platform/core/Component.h"
#include "platform/lua/LuaBinding.h"

// Update, OnEnable and OnDisable are published like ordinary methods, so a script can call them
// directly, and such a call comes on top of the engine's own. StepAutoRotation is a separate key,
// which lets a script call that step without calling Update.
void CircleListWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using L = CircleList;
    // Angles can be reached in two ways. SetRotateAngle and AddToRotateAngle run the carousel's
    // code, while assigning DeltaAngle or TargetAngle writes the field and calls neither method.
    // The same holds for ItemCount: writing it does not call AddItem or RemoveItem.
    // ItemTransformList is the exception among the data entries, since it goes through a getter
    // and a setter. The three callback constructors let scripts build values of the carousel's
    // callback types; onItemInited, onFinishInited and onRotateToFace are the callback fields
    // beside them.
    Class<L, engine::Component>(state, "CircleList")
        .Function<Fn<&L::Init>>("Init")
        .Function<Fn<&L::AddItem>>("AddItem")
        .Function<Fn<&L::RemoveItem>>("RemoveItem")
        .Function<Fn<&L::InsertItem>>("InsertItem")
        .Function<Fn<&L::BatchAddItem>>("BatchAddItem")
        .Function<Fn<&L::SetRotateAngle>>("SetRotateAngle")
        .Function<Fn<&L::AddToRotateAngle>>("AddToRotateAngle")
        .Function<Fn<&L::CalculateItemRealAngle>>("CalculateItemRealAngle")
        .Function<Fn<&L::RotateItemToTarget>>("RotateItemToTarget")
        .Function<Fn<&L::SetItemToTargetDirectly>>("SetItemToTargetDirectly")
        .Function<Fn<&L::StepAutoRotation>>("StepAutoRotation")
        .CallbackConstructor<L::FinishRotateToFace>("FinishRotateToFace")
        .CallbackConstructor<L::FinishInit>("FinishInit")
        .CallbackConstructor<L::FinishInstantiateTpl>("FinishInstantiateTpl")
        .Function<Fn<&L::Update>>("Update")
        .Function<Fn<&L::OnEnable>>("OnEnable")
        .Function<Fn<&L::OnDisable>>("OnDisable")
        .Eq()
        .ToString()
        .Field<&L::ItemCount>("ItemCount")
        .Field<&L::ItemRectTpl>("ItemRectTpl")
        .Field<&L::DeltaAngle>("DeltaAngle")
        .Field<&L::TargetAngle>("TargetAngle")
        .Field<&L::CenterX>("CenterX")
        .Field<&L::CenterY>("CenterY")
        .Field<&L::RadiusX>("RadiusX")
        .Field<&L::RadiusY>("RadiusY")
        .Field<&L::MinScale>("MinScale")
        .Field<&L::MaxScale>("MaxScale")
        .Field<&L::MinAlpha>("MinAlpha")
        .Field<&L::MaxAlpha>("MaxAlpha")
        .Field<&L::SpeedOnDrag>("SpeedOnDrag")
        .Field<&L::TimeOnAutoRotateEndDrag>("TimeOnAutoRotateEndDrag")
        .Field<&L::MinDistanceStartDrag>("MinDistanceStartDrag")
        .Field<&L::AdjustArg>("AdjustArg")
        .Field<&L::OriginalRotation>("OriginalRotation")
        .Field<&L::IsNeedRotateOnClick>("IsNeedRotateOnClick")
        .Field<&L::IsAutoMove>("IsAutoMove")
        .Field<&L::IsFade>("IsFade")
        .Field<&L::IsDragable>("IsDragable")
        .Field<&L::IsAutoSetDeltaAngle>("IsAutoSetDeltaAngle")
        .Field<&L::onItemInited>("onItemInited")
        .Field<&L::onFinishInited>("onFinishInited")
        .Field<&L::onRotateToFace>("onRotateToFace")
        .Property<&L::ItemTransformList, &L::set_ItemTransformList>("ItemTransformList")
        .End();
}
