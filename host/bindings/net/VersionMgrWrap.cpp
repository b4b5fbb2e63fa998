// The version manager as the scripts see it: its state from the last version reply, the
// version query, the server-state query and the scripts' plain GET.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/bindings/net/NetWraps.h"
#include "host/callbacks/CallbackTypes.h"
#include "host/patch/version/VersionMgr.h"
#include "platform/core/Component.h"
#include "platform/lua/LuaBinding.h"

namespace {

using Texts = std::vector<std::string>;

// A free function with the object first, as SelfFn needs. The callback is handed on unchanged, and
// any result of the member call is dropped.
void Init(VersionMgr& self, const callbacks::System_Action& next) {
    self.Init(next);
}

// No entries read as nil, and a script's nil clears them.
std::shared_ptr<Texts> HashStrings(const VersionMgr& self) {
    // The caller gets a new vector, so editing it leaves the manager's entries alone until it is
    // assigned back through SetHashStrings. An optional that holds an empty list gives an empty
    // list here, not nil.
    return self.hashStrings ? std::make_shared<Texts>(*self.hashStrings) : nullptr;
}
// Replaces the whole list and never merges. With three entries stored, passing a list of two
// leaves two, passing an empty list leaves a present but empty one, and passing nil leaves none.
void SetHashStrings(VersionMgr& self, std::shared_ptr<Texts> entries) {
    // The entries are copied out of the shared vector, so the script's later changes to its own
    // list do not reach the manager.
    self.hashStrings = entries ? std::optional<Texts>(*entries) : std::nullopt;
}

// Returns a copy of the text, so whoever holds it is not affected by a later SetHomePage.
std::string HomePage() {
    return VersionMgr::GAME_HOME_PAGE();
}
// Writes through the same call that HomePage reads. This relies on that call yielding a reference,
// since an assignment to a returned copy would be lost.
void SetHomePage(std::string page) {
    VersionMgr::GAME_HOME_PAGE() = std::move(page);
}

}  // namespace

// Members whose C++ form suits scripts are bound directly with Field. Two values go through
// function pairs instead: hashStrings, because an optional has to become a pointer that can be
// nil, and GAME_HOME_PAGE, because it is reached by a call. No constructor is bound, and Inst has
// a getter alone, so scripts can read the manager but not put another in its place.
void VersionMgrWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<VersionMgr, engine::Component>(state, "VersionMgr")
        .Function<Fn<&VersionMgr::StartCheck>>("StartCheck")
        .Function<SelfFn<&Init>>("Init")
        .Function<Fn<&VersionMgr::BackPress>>("BackPress")
        .Function<Fn<&VersionMgr::DestroyUI>>("DestroyUI")
        .Function<Fn<&VersionMgr::RequestUIForUpdateF>>("RequestUIForUpdateF")
        .Function<Fn<&VersionMgr::RequestUIForUpdateD>>("RequestUIForUpdateD")
        .Function<Fn<&VersionMgr::FetchVersion>>("FetchVersion")
        .Function<Fn<&VersionMgr::GetChannelId>>("GetChannelId")
        .Function<Fn<&VersionMgr::SetUseProxy>>("SetUseProxy")
        .Function<Fn<&VersionMgr::OnProxyUsing>>("OnProxyUsing")
        .Function<Fn<&VersionMgr::GetProxyHost>>("GetProxyHost")
        .Function<Fn<&VersionMgr::GetProxyPort>>("GetProxyPort")
        .Function<Fn<&VersionMgr::GetServerState>>("GetServerState")
        .Function<Fn<&VersionMgr::WebRequest>>("WebRequest")
        .Function<Fn<&VersionMgr::ModifyHashStringArrayToOld>>("ModifyHashStringArrayToOld")
        .Function<Fn<&VersionMgr::WriteGatewayState>>("WriteGatewayState")
        .Function<Fn<&VersionMgr::SetSwitchPackageFlag>>("SetSwitchPackageFlag")
        .Function<Fn<&VersionMgr::GetGroupVerStr>>("GetGroupVerStr")
        .Function<Fn<&VersionMgr::IsGroupHasVer>>("IsGroupHasVer")
        .Eq()
        .ToString()
        .Property<&HashStrings, &SetHashStrings>("hashStrings")
        .Field<&VersionMgr::timestamp>("timestamp")
        .Field<&VersionMgr::monday0oclockTimestamp>("monday0oclockTimestamp")
        .Field<&VersionMgr::realStartUpTimeWhenSetServerTime>("realStartUpTimeWhenSetServerTime")
        .Field<&VersionMgr::proxyEnable>("proxyEnable")
        .Property<&HomePage, &SetHomePage>("GAME_HOME_PAGE")
        .Field<&VersionMgr::ERROR>("ERROR")
        .Field<&VersionMgr::OK>("OK")
        .Field<&VersionMgr::SERVER_MAINTAIN>("SERVER_MAINTAIN")
        .Field<&VersionMgr::NO_SERVERS>("NO_SERVERS")
        .Property<&VersionMgr::Inst>("Inst")
        .End();
}
