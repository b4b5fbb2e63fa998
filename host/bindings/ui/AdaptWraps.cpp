// The script tables of the panel adapter (its shared ratio and request are static), the painting
// scaler (with the layout pass's handlers under the toolkit's names) and the blurs: the base
// publishes the pipeline's settings read-only beside the writable fields, each kind its own
// cameras and flags. Set-up and clean-up are reached only by enabling and disabling.
#include "host/bindings/ui/AdaptWraps.h"
#include "host/ui/BaseUIBlur.h"
#include "host/ui/BlurOptimized.h"
#include "host/ui/NotchAdapt.h"
#include "host/ui/PaintingScaler.h"
#include "platform/lua/LuaBinding.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIBehaviour.h"

namespace {

// CullingMask is overloaded as reader and writer, and the address of an overloaded name does not
// select one by itself. These two differently named functions give the property an unambiguous
// getter and setter.
int32_t GetCullingMask(const BaseUIBlur& self) {
    return self.CullingMask();
}
// Calls the one-argument overload, so a script assignment goes through the component's own setter
// code.
void SetCullingMask(BaseUIBlur& self, int32_t value) {
    self.CullingMask(value);
}

}  // namespace

// The global table has to be open when this runs, as for the other bindings here except
// BlurOptimized.
void NotchAdaptWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using N = NotchAdapt;
    // The quoted names are the keys scripts use, so a renamed C++ member can keep its old key,
    // while a changed string breaks the scripts that use it.
    Class<N, engine::Component>(state, "NotchAdapt")
        .Function<Fn<&N::AdjustUI>>("AdjustUI")
        .Eq()
        .ToString()
        .Field<&N::CheckNotchRatio>("CheckNotchRatio")
        .Field<&N::equalRatioImgs>("equalRatioImgs")
        .End();
}

void PaintingScalerWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using P = PaintingScaler;
    // FrameName and Tween are getter and setter pairs, so assigning one runs set_FrameName or
    // set_Tween instead of writing a member. The spellings Snapshoot and CleanSnapShoot are the
    // script keys and differ in the case of one letter.
    Class<P, engine::UIBehaviour>(state, "PaintingScaler")
        .Function<Fn<&P::Snapshoot>>("Snapshoot")
        .Function<Fn<&P::CleanSnapShoot>>("CleanSnapShoot")
        .Function<Fn<&P::UpdatePaintings>>("UpdatePaintings")
        .Function<Fn<&P::SetLayoutHorizontal>>("SetLayoutHorizontal")
        .Function<Fn<&P::SetLayoutVertical>>("SetLayoutVertical")
        .Eq()
        .ToString()
        .Property<&P::FrameName, &P::set_FrameName>("FrameName")
        .Property<&P::Tween, &P::set_Tween>("Tween")
        .End();
}

void BaseUIBlurWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using B = BaseUIBlur;
    // Keys differing only in case are separate entries. For example, blurSize is a writable field
    // while BlurSize has a getter alone; isGlobal and IsGlobal are both read-only. Among the
    // properties just isValid and CullingMask have setters.
    Class<B, engine::Component>(state, "BaseUIBlur")
        .Eq()
        .ToString()
        .Field<&B::blurIteration>("blurIteration")
        .Field<&B::downsample>("downsample")
        .Field<&B::blurSize>("blurSize")
        .Field<&B::blurShader>("blurShader")
        .Property<&B::isGlobal>("isGlobal")
        .Property<&B::baseBlurCam>("baseBlurCam")
        .Property<&B::baseBlurType>("baseBlurType")
        .Property<&B::baseStaticBlur>("baseStaticBlur")
        .Property<&B::isValid, &B::set_isValid>("isValid")
        .Property<&B::BlurIteration>("BlurIteration")
        .Property<&B::Downsample>("Downsample")
        .Property<&B::BlurSize>("BlurSize")
        .Property<&B::BlurShader>("BlurShader")
        .Property<&B::IsGlobal>("IsGlobal")
        .Property<&B::BaseBlurCam>("BaseBlurCam")
        .Property<&B::BaseBlurType>("BaseBlurType")
        .Property<&B::BaseStaticBlur>("BaseStaticBlur")
        .Property<&B::Initialized>("Initialized")
        .Property<&GetCullingMask, &SetCullingMask>("CullingMask")
        .End();
}

void UIPartialBlurWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using U = UIPartialBlur;
    // The five lower-case properties repeat keys of the BaseUIBlur table but are bound through
    // this class. A change to that set in the base usually has to be made here and in
    // BlurOptimized.
    Class<U, BaseUIBlur>(state, "UIPartialBlur")
        .Eq()
        .ToString()
        .Field<&U::blurCam>("blurCam")
        .Field<&U::maskCam>("maskCam")
        .Field<&U::sharedRes>("sharedRes")
        .Property<&U::isGlobal>("isGlobal")
        .Property<&U::baseBlurCam>("baseBlurCam")
        .Property<&U::baseBlurType>("baseBlurType")
        .Property<&U::baseStaticBlur>("baseStaticBlur")
        .Property<&U::isValid, &U::set_isValid>("isValid")
        .End();
}

void StandardAssets_ImageEffects_BlurOptimizedWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using O = BlurOptimized;
    // The key is plain BlurOptimized; the StandardAssets.ImageEffects path comes from the table
    // open at the call.
    Class<O, BaseUIBlur>(state, "BlurOptimized")
        .Eq()
        .ToString()
        .Field<&O::blurType>("blurType")
        .Field<&O::staticBlur>("staticBlur")
        .Property<&O::isGlobal>("isGlobal")
        .Property<&O::baseBlurCam>("baseBlurCam")
        .Property<&O::baseBlurType>("baseBlurType")
        .Property<&O::baseStaticBlur>("baseStaticBlur")
        .Property<&O::isValid, &O::set_isValid>("isValid")
        .End();
}
