// The maker's account SDK manager, its records and the login-kind enum. The login record is a
// value record: scripts read a boxed copy and write one back whole; the state has no table of
// its own and travels as the runtime's enum object.
#include "host/bindings/sdk/AccountSdkWraps.h"
#include "host/sdk/DramselSdkMgr.h"
#include "host/sdk/account/SdkTypes.h"
#include "platform/lua/LuaBinding.h"

namespace {

using M = DramselSdkMgr;

// Publishes the account SDK manager, its product, bind-information, user-event and deep-link
// records, and the login kinds. Scripts reach the shared manager through the inst property and
// call its members on that object. The small functions above the tables adapt members that need a
// default argument, a getter without a setter or a plain function to bind.
void LoginDefault(M& mgr) {
    mgr.Login(0);
}
// Returns the string by value, so the getter hands out a copy and not a reference into the
// manager. It is bound without a setter, unlike the Field rows, which bind the member itself.
std::string ChannelUID(M& mgr) {
    return mgr.channelUID;
}
std::string ServerId(M& mgr) {
    return mgr.serverId;
}
// Takes no object, so inst can be read before a script holds any manager. The reference return
// passes the shared manager on without copying it.
M& Inst() {
    return M::inst();
}

}  // namespace

// Each row pairs an enum value with its script name. A value added to LoginType has no name in the
// table until it gets a row here.
void LoginTypeWrap::Register(engine::LuaState& state) {
    engine::bind::Enum<LoginType>(state, "LoginType")
        .Value<LoginType::PLATFORM_INNER>("PLATFORM_INNER")
        .Value<LoginType::PLATFORM>("PLATFORM")
        .Value<LoginType::PLATFORM_TENCENT>("PLATFORM_TENCENT")
        .Value<LoginType::PLATFORM_MALVIKJP>("PLATFORM_MALVIKJP")
        .Value<LoginType::PLATFORM_MALVIKUS>("PLATFORM_MALVIKUS")
        .End();
}

void DramselSdkMgrWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // Login has two forms: the member itself, and LoginDefault, which makes a call without an
    // argument run as Login(0). LoginDefault is a free function that needs the manager as its
    // first parameter, hence SelfFn where the member rows use Fn.
    Class<M>(state, "DramselSdkMgr")
        .Function<Fn<&M::GoLoginScene>>("GoLoginScene")
        .Function<Fn<&M::Init>>("Init")
        .Function<Fn<&M::LocalLogout>>("LocalLogout")
        .Function<Fn<&M::TryLogin>>("TryLogin")
        .Function<Fn<&M::Login>, SelfFn<&LoginDefault>>("Login")
        .Function<Fn<&M::OnGatewayLogined>>("OnGatewayLogined")
        .Function<Fn<&M::OnLoginGatewayFailed>>("OnLoginGatewayFailed")
        .Function<Fn<&M::OnLoginTimeOut>>("OnLoginTimeOut")
        .Function<Fn<&M::UserEventUpload>>("UserEventUpload")
        .Function<Fn<&M::Pay>>("Pay")
        .Function<Fn<&M::Share>>("Share")
        .Function<Fn<&M::Logout>>("Logout")
        .Function<Fn<&M::Delete>>("Delete")
        .Function<Fn<&M::BindFaceBook>>("BindFaceBook")
        .Function<Fn<&M::ExistProduct>>("ExistProduct")
        .Function<Fn<&M::GetProduct>>("GetProduct")
        .Function<Fn<&M::Query>>("Query")
        .Function<Fn<&M::BindApple>>("BindApple")
        .Function<Fn<&M::BindGoogle>>("BindGoogle")
        .Function<Fn<&M::BindPhone>>("BindPhone")
        .Function<Fn<&M::UnBindFaceBook>>("UnBindFaceBook")
        .Function<Fn<&M::UnBindApple>>("UnBindApple")
        .Function<Fn<&M::UnBindGoogle>>("UnBindGoogle")
        .Function<Fn<&M::UnBindPhone>>("UnBindPhone")
        .Function<Fn<&M::UnBindGameCenter>>("UnBindGameCenter")
        .Function<Fn<&M::CanTriggerDeepLinking>>("CanTriggerDeepLinking")
        .Function<Fn<&M::TriggerDeepLinking>>("TriggerDeepLinking")
        .Function<Fn<&M::callSdkApi>>("callSdkApi")
        .Function<Fn<&M::Log>>("Log")
        .Function<Fn<&M::onBackPressed>>("onBackPressed")
        .New<Ctor<>>()
        .ToString()
        .Property<&M::get_isDebug, &M::set_isDebug>("isDebug")
        .Field<&M::enterGetWay>("enterGetWay")
        .Property<&M::get_loginData, &M::set_loginData>("loginData")
        .Field<&M::state>("state")
        .Field<&M::bindInfo>("bindInfo")
        .Field<&M::lastUnbindPlatform>("lastUnbindPlatform")
        .Property<&Inst>("inst")
        .Field<&M::cacheUrl>("cacheUrl")
        .Field<&M::isPlatform>("isPlatform")
        .Field<&M::payId>("payId")
        .Property<&ChannelUID>("channelUID")
        .Property<&ServerId>("serverId")
        .Property<&M::loginType>("loginType")
        .End();
}

void DramSelSdkProductWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using P = DramSelSdkProduct;
    // The row names repeat the members' spelling letter for letter, currenct and pricem included.
    // Scripts find the fields by these strings, so correcting one here would break the scripts
    // that use it.
    Class<P>(state, "DramSelSdkProduct")
        .New<Ctor<>>()
        .ToString()
        .Field<&P::id>("id")
        .Field<&P::currenct>("currenct")
        .Field<&P::price>("price")
        .Field<&P::pricem>("pricem")
        .Field<&P::desc>("desc")
        .Field<&P::name>("name")
        .End();
}

void DramselSdkUserBindInfoWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using B = DramselSdkUserBindInfo;
    // The four constants are passed as values when Register runs, while applekey is bound as a
    // member of each object.
    Class<B>(state, "DramselSdkUserBindInfo")
        .Function<Fn<&B::SetBindInfo>>("SetBindInfo")
        .Function<Fn<&B::GetBindInfo>>("GetBindInfo")
        .Function<Fn<&B::UnBindInfo>>("UnBindInfo")
        .Function<Fn<&B::IsBindFaceBook>>("IsBindFaceBook")
        .Function<Fn<&B::IsBindGoogle>>("IsBindGoogle")
        .Function<Fn<&B::IsBindPhone>>("IsBindPhone")
        .Function<Fn<&B::IsBindApple>>("IsBindApple")
        .New<Ctor<>>()
        .ToString()
        .Constant("APPLE", B::APPLE)
        .Constant("FACEBOOK", B::FACEBOOK)
        .Constant("GOOGLE", B::GOOGLE)
        .Constant("PHONE", B::PHONE)
        .Field<&B::applekey>("applekey")
        .End();
}

void DramselUserEventWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using E = DramselUserEvent;
    // The constructor takes an optional string, so a missing type can be told apart from an empty
    // one. AddParam and the param field are both published, so scripts can add entries through the
    // call or reach the container directly.
    Class<E>(state, "DramselUserEvent")
        .Function<Fn<&E::AddParam>>("AddParam")
        .New<Ctor<std::optional<std::string>>>()
        .ToString()
        .Field<&E::type>("type")
        .Field<&E::param>("param")
        .End();
}

void DramselSdkDeepLinkWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using D = DramselSdkDeepLink;
    // Both constructor arguments are optionals, so page and arg can each be absent independently
    // of the other.
    Class<D>(state, "DramselSdkDeepLink")
        .Function<Fn<&D::IsEmpty>>("IsEmpty")
        .Function<Fn<&D::Clear>>("Clear")
        .New<Ctor<std::optional<std::string>, std::optional<std::string>>>()
        .ToString()
        .Field<&D::page>("page")
        .Field<&D::arg>("arg")
        .End();
}
