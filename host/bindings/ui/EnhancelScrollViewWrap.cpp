// The curve carousel's script tables: the view (the static GetInstance on its class table, the
// constructor of its centre-click callback type, the curves as the platform's curve objects,
// the items as the host's own list) and its items.
#include "host/bindings/ui/CarouselWraps.h"
#include "host/ui/EnhancelScrollView.h"
#include "platform/core/Component.h"
#include "platform/lua/LuaBinding.h"

void EnhanceItemWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using I = EnhanceItem;
    Class<I, engine::Component>(state, "EnhanceItem")
        .Function<Fn<&I::UpdateScrollViewItems>>("UpdateScrollViewItems")
        .Eq()
        .ToString()
        .Field<&I::scrollViewItemIndex>("scrollViewItemIndex")
        .Field<&I::inRightArea>("inRightArea")
        .End();
}

void EnhancelScrollViewWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using V = EnhancelScrollView;
    Class<V, engine::Component>(state, "EnhancelScrollView")
        .Function<Fn<&V::GetInstance>>("GetInstance")
        .Function<Fn<&V::UpdateEnhanceScrollView>>("UpdateEnhanceScrollView")
        .Function<Fn<&V::SortDepth>>("SortDepth")
        .Function<Fn<&V::SetHorizontalTargetItemIndex>>("SetHorizontalTargetItemIndex")
        .CallbackConstructor<V::CenterClick>("CenterClick")
        .Eq()
        .ToString()
        .Field<&V::scaleCurve>("scaleCurve")
        .Field<&V::positionCurve>("positionCurve")
        .Field<&V::posCurveFactor>("posCurveFactor")
        .Field<&V::yPositionValue>("yPositionValue")
        .Field<&V::scrollViewItems>("scrollViewItems")
        .Field<&V::dFactor>("dFactor")
        .Field<&V::horizontalValue>("horizontalValue")
        .Field<&V::horizontalTargetValue>("horizontalTargetValue")
        .Field<&V::duration>("duration")
        .Field<&V::onCenterClick>("onCenterClick")
        .End();
}
