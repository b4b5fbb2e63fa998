// The gateway settings, the build's gateway constant and the gateway chooser as the scripts see
// them. NetConst's variables are process-wide statics behind functions that hand out the value
// itself, so a getter copies it out and a setter writes it back.
#include <memory>
#include <string>
#include <vector>

#include "host/bindings/net/NetWraps.h"
#include "host/callbacks/CallbackTypes.h"
#include "host/patch/version/FixedDefine.h"
#include "host/patch/version/NetConst.h"
#include "host/patch/version/ServerChooseMgr.h"
#include "platform/core/Component.h"
#include "platform/lua/LuaBinding.h"

namespace {

// Wraps a settings function as a getter the binding can take. Ref is a template argument, so
// Get<&NetConst::GATEWAY_PORT> is a plain function of its own and no state has to travel with it.
template <auto Ref>
auto Get() {
    // The plain auto return type drops any reference, and that is what makes the copy. With
    // decltype(auto) the binding would receive a reference to the static itself.
    return Ref();
}

// T has to be spelled out where the setter is named, because taking its address gives the compiler
// no argument to deduce it from. It fixes the type a script value is converted to before the
// write.
template <auto Ref, class T>
void Set(T value) {
    Ref() = std::move(value);
}

using Proxies = std::vector<std::shared_ptr<UrlInfo>>;

// Takes the object as an ordinary first parameter, the shape SelfFn binds, and returns nothing
// whatever the member call yields.
void Init(ServerChooseMgr& self, const callbacks::System_Action& next) {
    self.Init(next);
}

// SERVER_SAVE_KEY is a static variable, not a function, so Get and Set, which call their argument,
// cannot serve it. This pair reads and assigns it directly.
std::string GetServerSaveKey() {
    return ServerChooseMgr::SERVER_SAVE_KEY;
}
void SetServerSaveKey(std::string key) {
    ServerChooseMgr::SERVER_SAVE_KEY = std::move(key);
}

}  // namespace

// NextGatewayState is passed by value while this function runs, so the table receives the number
// as it stands at registration.
void FixedDefineWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<FixedDefine>(state, "FixedDefine")
        .Function<Fn<&FixedDefine::CheckNextVersion>>("CheckNextVersion")
        .New<Ctor<>>()
        .ToString()
        .Constant("NextGatewayState", FixedDefine::NextGatewayState)
        .End();
}

// The type given to Set must suit the setting: int32_t for states and ports, std::string for
// hosts, Proxies for the list. ProxyList is copied as a vector of shared pointers, so the copy is
// a separate list whose elements are still the same UrlInfo objects.
void NetConstWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<NetConst>(state, "NetConst")
        .Function<Fn<&NetConst::InitGatewayState>>("InitGatewayState")
        .Function<Fn<&NetConst::GetServerStateUrl>>("GetServerStateUrl")
        .Function<Fn<&NetConst::IsOfficial>>("IsOfficial")
        .New<Ctor<>>()
        .ToString()
        .Property<&Get<&NetConst::GatewayState>, &Set<&NetConst::GatewayState, int32_t>>(
            "GatewayState")
        .Property<&Get<&NetConst::getwayType>, &Set<&NetConst::getwayType, int32_t>>("getwayType")
        .Property<&Get<&NetConst::GATEWAY_HOST>, &Set<&NetConst::GATEWAY_HOST, std::string>>(
            "GATEWAY_HOST")
        .Property<&Get<&NetConst::GATEWAY_PORT>, &Set<&NetConst::GATEWAY_PORT, int32_t>>(
            "GATEWAY_PORT")
        .Property<&Get<&NetConst::ProxyList>, &Set<&NetConst::ProxyList, Proxies>>("ProxyList")
        .Property<&Get<&NetConst::PROXY_GATEWAY_HOST>,
                  &Set<&NetConst::PROXY_GATEWAY_HOST, std::string>>("PROXY_GATEWAY_HOST")
        .Property<&Get<&NetConst::PROXY_GATEWAY_PORT>,
                  &Set<&NetConst::PROXY_GATEWAY_PORT, int32_t>>("PROXY_GATEWAY_PORT")
        .Property<&Get<&NetConst::INIT_GATEWAY_HOST>,
                  &Set<&NetConst::INIT_GATEWAY_HOST, std::string>>("INIT_GATEWAY_HOST")
        .Property<&Get<&NetConst::INIT_GATEWAY_PORT>,
                  &Set<&NetConst::INIT_GATEWAY_PORT, int32_t>>("INIT_GATEWAY_PORT")
        .End();
}

// No constructor is bound here, unlike the two tables above. Inst has a getter and no setter, so
// scripts can fetch the chooser through it but not replace it.
void ServerChooseMgrWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<ServerChooseMgr, engine::Component>(state, "ServerChooseMgr")
        .Function<SelfFn<&Init>>("Init")
        .Function<Fn<&ServerChooseMgr::IsGatewayPackage>>("IsGatewayPackage")
        .Eq()
        .ToString()
        .Property<&GetServerSaveKey, &SetServerSaveKey>("SERVER_SAVE_KEY")
        .Property<&ServerChooseMgr::Inst>("Inst")
        .End();
}
