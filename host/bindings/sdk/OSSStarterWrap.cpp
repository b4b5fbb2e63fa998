// The object-storage component's script table. The template is known to the scripts by two
// names ("prefab" and "templateObject"); both reach the same field through the same glue.
#include "host/bindings/sdk/OSSWraps.h"
#include "host/sdk/oss/OSSStarter.h"
#include "platform/lua/LuaBinding.h"

void OSSStarterWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using S = OSSStarter;
    using Str = const std::string&;
    constexpr auto initWithUrl = static_cast<void (S::*)(Str, Str)>(&S::InitWithArgs);
    constexpr auto initWithKeys = static_cast<void (S::*)(Str, Str, Str, Str)>(&S::InitWithArgs);
    Class<S, engine::Component>(state, "OSSStarter")
        .Function<Fn<initWithUrl>, Fn<initWithKeys>>("InitWithArgs")
        .Function<Fn<&S::UpdateLoad>>("UpdateLoad")
        .Function<Fn<&S::AsynUpdateLoad>>("AsynUpdateLoad")
        .Function<Fn<&S::DeleteObject>>("DeleteObject")
        .Function<Fn<&S::GetTexture>>("GetTexture")
        .Function<Fn<&S::GetSprite>>("GetSprite")
        .Eq()
        .ToString()
        .Field<&S::_initMode>("_initMode")
        .Field<&S::templateObject>("prefab")
        .Field<&S::templateObject>("templateObject")
        .Field<&S::debug>("debug")
        .Field<&S::server>("server")
        .Property<&S::initMode>("initMode")
        .Property<&S::ins>("ins")
        .End();
}
