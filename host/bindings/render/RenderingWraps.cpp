// The render runtime's script tables (KVRS.Rendering and its HotUpdate table). The enable and
// disable handlers of the floor-tile renderer are published under the platform's names; a script
// call runs the handler (its hook call) and leaves the enabled flag. The depth-of-field settings'
// four variables give the settings' own parameter objects (kept alive with the settings); giving
// one a parameter copies its value and override state in.
#include <memory>
#include <type_traits>
#include <utility>

#include "host/bindings/render/RenderWraps.h"
#include "host/callbacks/CallbackTypes.h"
#include "host/render/floortile/FloorTileRenderer.h"
#include "host/render/hotupdate/ScreenShooterPass.h"
#include "host/render/scene/CustomDepthOfField.h"
#include "host/render/scene/DayNightCtrl.h"
#include "host/render/scene/TransformFilter.h"
#include "platform/core/Component.h"
#include "platform/core/Errors.h"
#include "platform/lua/LuaBinding.h"

namespace {

using KVRS::Rendering::CustomDepthOfField;
using KVRS::Rendering::DayNightCtrl;
using KVRS::Rendering::FloorTileRenderer;
using KVRS::Rendering::FloorTileTextureConfig;
using KVRS::Rendering::TransformFilter;
using KVRS::Rendering::HotUpdate::ScreenShooterPass;

// The variables of the components: reading or writing one on a destroyed component fails, which
// the glue reports as indexing nil ("attempt to index width on a nil value").
template <class C>
void CheckLive(const C& self) {
    if (self.IsDestroyed()) {
        throw engine::NullReferenceError();
    }
}

template <class C, auto M>
auto GetLive(C& self) -> std::remove_cvref_t<decltype(self.*M)> {
    CheckLive(self);
    return self.*M;
}

template <class C, auto M>
void SetLive(C& self, std::remove_cvref_t<decltype(std::declval<C&>().*M)> value) {
    CheckLive(self);
    self.*M = std::move(value);
}

// A parameter member of the settings, shared with the settings' ownership.
template <class P, P CustomDepthOfField::*M>
std::shared_ptr<P> GetParameter(CustomDepthOfField& self) {
    std::shared_ptr<engine::Object> owner = self.weak_from_this().lock();
    return owner ? std::shared_ptr<P>(owner, &(self.*M)) : nullptr;
}

template <class P, P CustomDepthOfField::*M>
void SetParameter(CustomDepthOfField& self, const P* value) {
    if (value == nullptr) {
        throw engine::NullReferenceError();
    }
    P& target = self.*M;
    target.set_overrideState(value->overrideState());
    target.set_value(value->value());
}

void TakePhoto(std::shared_ptr<engine::Camera> camera,
               const callbacks::engine_Events_EventAction_engine_Object& callback) {
    ScreenShooterPass::TakePhoto(std::move(camera), callback);
}

// Publishes T's class table under name in the open table, then takes the name away again: the
// type keeps its table (its objects are typed values) without a script-visible name.
template <class T, class Base = void>
void RegisterUnpublished(engine::LuaState& state, const char* name) {
    engine::bind::Class<T, Base>(state, name).ToString().End();
    lua_State* L = state.L();
    lua_pushstring(L, name);
    lua_pushnil(L);
    lua_rawset(L, -3);
}

}  // namespace

void KVRS_Rendering_FloorTileRendererWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using F = FloorTileRenderer;
    Class<F, engine::Component>(state, "FloorTileRenderer")
        .Function<Fn<&F::OnEnable>>("OnEnable")
        .Function<Fn<&F::OnDisable>>("OnDisable")
        .Function<Fn<&F::SetTexture>>("SetTexture")
        .Function<Fn<&F::RemoveTexture>>("RemoveTexture")
        .Eq()
        .ToString()
        .Property<&GetLive<F, &F::layerCount>, &SetLive<F, &F::layerCount>>("layerCount")
        .Property<&GetLive<F, &F::width>, &SetLive<F, &F::width>>("width")
        .Property<&GetLive<F, &F::height>, &SetLive<F, &F::height>>("height")
        .Property<&GetLive<F, &F::meshResolution>, &SetLive<F, &F::meshResolution>>("meshResolution")
        .Property<&GetLive<F, &F::scale>, &SetLive<F, &F::scale>>("scale")
        .Property<&GetLive<F, &F::sdfNormalFactor>, &SetLive<F, &F::sdfNormalFactor>>("sdfNormalFactor")
        .Property<&GetLive<F, &F::config>, &SetLive<F, &F::config>>("config")
        .End();
}

void KVRS_Rendering_CustomDepthOfFieldWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using D = CustomDepthOfField;
    using engine::BoolParameter;
    using engine::ClampedFloatParameter;
    using engine::MinFloatParameter;
    Class<D, engine::VolumeComponent>(state, "CustomDepthOfField")
        .New<Ctor<>>()
        .Eq()
        .ToString()
        .Property<&GetParameter<BoolParameter, &D::enabled>,
                  &SetParameter<BoolParameter, &D::enabled>>("enabled")
        .Property<&GetParameter<MinFloatParameter, &D::gaussianStart>,
                  &SetParameter<MinFloatParameter, &D::gaussianStart>>("gaussianStart")
        .Property<&GetParameter<MinFloatParameter, &D::gaussianEnd>,
                  &SetParameter<MinFloatParameter, &D::gaussianEnd>>("gaussianEnd")
        .Property<&GetParameter<ClampedFloatParameter, &D::blurRadius>,
                  &SetParameter<ClampedFloatParameter, &D::blurRadius>>("blurRadius")
        .End();
}

void KVRS_Rendering_TransformFilterWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using T = TransformFilter;
    constexpr auto isFocus = static_cast<bool (T::*)(int32_t) const>(&T::IsFocus);
    Class<T>(state, "TransformFilter")
        .Function<Fn<&T::Init>>("Init")
        .Function<Fn<&T::Execute>>("Execute")
        .Function<Fn<isFocus>>("IsFocus")
        .Function<Fn<&T::Dispose>>("Dispose")
        .New<Ctor<>>()
        .ToString()
        .End();
}

void KVRS_Rendering_DayNightCtrlWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using D = DayNightCtrl;
    Class<D, engine::Component>(state, "DayNightCtrl")
        .Function<Fn<&D::SwitcherToIndex>>("SwitcherToIndex")
        .Eq()
        .ToString()
        .Property<&GetLive<D, &D::dayNightDatas>, &SetLive<D, &D::dayNightDatas>>("dayNightDatas")
        .Property<&GetLive<D, &D::currentIndex>, &SetLive<D, &D::currentIndex>>("currentIndex")
        .Property<&D::Instance>("Instance")
        .End();
}

void KVRS_Rendering_FloorTileTextureConfigWrap::Register(engine::LuaState& state) {
    RegisterUnpublished<FloorTileTextureConfig, engine::Object>(state, "FloorTileTextureConfig");
}

void KVRS_Rendering_DayNightCtrl_DayNightDataWrap::Register(engine::LuaState& state) {
    RegisterUnpublished<DayNightCtrl::DayNightData>(state, "DayNightData");
}

void KVRS_Rendering_HotUpdate_ScreenShooterPassWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<ScreenShooterPass>(state, "ScreenShooterPass")
        .Function<Fn<&TakePhoto>>("TakePhoto")
        .New<Ctor<>>()
        .ToString()
        .End();
}
