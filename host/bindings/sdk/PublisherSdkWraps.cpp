// The mainland publisher's and the US edition's account SDK managers.
#include "host/bindings/sdk/AccountSdkWraps.h"
#include "host/sdk/hesk/HeskSdkMgrs.h"
#include "host/sdk/vorrenta/VorrentaSdkMgr.h"
#include "platform/lua/LuaBinding.h"

namespace {

using V = VorrentaSdkMgr;
using H = HeskUSSdkMgr;

// Serves a login call made without an argument. A pointer to Login has a fixed parameter list and
// carries no default value, so the short form needs a function of its own, which passes 0.
void LoginDefault(V& mgr) {
    mgr.Login(0);
}
// Wraps the accessor as a plain function for use as a property getter. The reference is handed on,
// so no manager is copied here.
V& VorrentaInst() {
    return V::inst();
}
// Returns a copy of the string. The property below gets this getter and no setter, so scripts can
// read serverId but not assign it, unlike payId, which is bound as a field.
std::string VorrentaServerId(V& mgr) {
    return mgr.serverId;
}
H& HeskInst() {
    return H::inst();
}
// Reads channelUID by value for a getter without a setter, whereas VorrentaSdkMgr's property of
// the same name is bound with both.
std::string HeskChannelUID(H& mgr) {
    return mgr.channelUID;
}
// Calls the method at the time the property is read, so the script gets the current value rather
// than one saved at registration.
LoginType HeskLoginType(H& mgr) {
    return mgr.loginType();
}

}  // namespace

void VorrentaSdkMgrWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using Str = std::string;
    // LevelUp and OpenURL are overloaded, so their bare addresses would be ambiguous as template
    // arguments. Each of these four casts picks one signature by its exact parameter list.
    constexpr auto levelUpTo = static_cast<void (V::*)(int32_t)>(&V::LevelUp);
    constexpr auto levelUp = static_cast<void (V::*)()>(&V::LevelUp);
    constexpr auto openUrl = static_cast<void (V::*)(const Str&)>(&V::OpenURL);
    constexpr auto openHome = static_cast<void (V::*)()>(&V::OpenURL);
    // Login, LevelUp and OpenURL list two forms under one script name, with one argument or with
    // none. Login with 3 reaches V::Login(3), while Login with nothing goes through LoginDefault
    // and becomes V::Login(0). A new overload has to join the same Function entry.
    Class<V>(state, "VorrentaSdkMgr")
        .Function<Fn<&V::GoLoginScene>>("GoLoginScene")
        .Function<Fn<&V::LocalLogout>>("LocalLogout")
        .Function<Fn<&V::ClearLoginData>>("ClearLoginData")
        .Function<Fn<&V::Init>>("Init")
        .Function<Fn<&V::TryLogin>>("TryLogin")
        .Function<Fn<&V::Login>, SelfFn<&LoginDefault>>("Login")
        .Function<Fn<&V::OnGatewayLogined>>("OnGatewayLogined")
        .Function<Fn<&V::OnLoginGatewayFailed>>("OnLoginGatewayFailed")
        .Function<Fn<&V::OnLoginTimeOut>>("OnLoginTimeOut")
        .Function<Fn<&V::InitData>>("InitData")
        .Function<Fn<&V::DCStop>>("DCStop")
        .Function<Fn<&V::CreateRole>>("CreateRole")
        .Function<Fn<&V::ChooseServer>>("ChooseServer")
        .Function<Fn<&V::EnterServer>>("EnterServer")
        .Function<Fn<levelUpTo>, Fn<levelUp>>("LevelUp")
        .Function<Fn<&V::ShowPrivate>>("ShowPrivate")
        .Function<Fn<&V::ShowLicence>>("ShowLicence")
        .Function<Fn<&V::Pay>>("Pay")
        .Function<Fn<&V::onBackPressed>>("onBackPressed")
        .Function<Fn<&V::Logout>>("Logout")
        .Function<Fn<&V::isHuawei>>("isHuawei")
        .Function<Fn<&V::GetFreeUrl>>("GetFreeUrl")
        .Function<Fn<&V::ShareWithImage>>("ShareWithImage")
        .Function<Fn<&V::DeleteAccount>>("DeleteAccount")
        .Function<Fn<&V::DeleteAccountForUO>>("DeleteAccountForUO")
        .Function<Fn<&V::Service>>("Service")
        .Function<Fn<&V::OpenWeb>>("OpenWeb")
        .Function<Fn<&V::UploadException>>("UploadException")
        .Function<Fn<&V::DoTaTUpdateGame>>("DoTaTUpdateGame")
        .Function<Fn<&V::OpenMiniProgram>>("OpenMiniProgram")
        .Function<Fn<&V::callSdkApi>>("callSdkApi")
        .Function<Fn<&V::Log>>("Log")
        .Function<Fn<&V::GetKey>>("GetKey")
        .Function<Fn<&V::DictClear>>("DictClear")
        .Function<Fn<&V::DictAdd>>("DictAdd")
        .Function<Fn<&V::Dict2Json>>("Dict2Json")
        .Function<Fn<openUrl>, Fn<openHome>>("OpenURL")
        .New<Ctor<>>()
        .ToString()
        .Property<&V::get_isDebug, &V::set_isDebug>("isDebug")
        .Field<&V::checkSimulator>("checkSimulator")
        .Constant("HUAWEI_CHANNEL_ID", V::HUAWEI_CHANNEL_ID)
        .Constant("YYB_CHANNEL_ID", V::YYB_CHANNEL_ID)
        .Field<&V::isTapTap>("isTapTap")
        .Property<&V::get_loginData, &V::set_loginData>("loginData")
        .Field<&V::state>("state")
        .Field<&V::sandboxKey>("sandboxKey")
        .Property<&VorrentaInst>("inst")
        .Field<&V::isLoginGetWay>("isLoginGetWay")
        .Field<&V::isInitDataSDK>("isInitDataSDK")
        .Field<&V::isPlatform>("isPlatform")
        .Field<&V::isTencent>("isTencent")
        .Field<&V::payId>("payId")
        .Field<&V::isLocalExit>("isLocalExit")
        .Property<&V::get_channelUID, &V::set_channelUID>("channelUID")
        .Property<&VorrentaServerId>("serverId")
        .Property<&V::loginType>("loginType")
        .End();
}

void HeskUSSdkMgrWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // The channel ids are published as constants, while inst, loginType and channelUID run through
    // the getters above and have no setter. isPlatform is bound as a field.
    Class<H>(state, "HeskUSSdkMgr")
        .Function<Fn<&H::GoLoginScene>>("GoLoginScene")
        .Function<Fn<&H::callSdkApi>>("callSdkApi")
        .New<Ctor<>>()
        .ToString()
        .Constant("ANDROID_CHANNEL_ID", H::ANDROID_CHANNEL_ID)
        .Constant("IOS_CHANNEL_ID", H::IOS_CHANNEL_ID)
        .Constant("ANDROID_AMAZON_CHANNEL_ID", H::ANDROID_AMAZON_CHANNEL_ID)
        .Property<&HeskInst>("inst")
        .Property<&HeskLoginType>("loginType")
        .Field<&H::isPlatform>("isPlatform")
        .Property<&HeskChannelUID>("channelUID")
        .End();
}
