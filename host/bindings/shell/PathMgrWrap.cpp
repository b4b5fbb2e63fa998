// The path manager's script table: everything but Init is static and called on the class table.
#include <string>

#include "host/bindings/shell/ResourceWraps.h"
#include "host/shell/paths/PathMgr.h"
#include "platform/device/DeviceProfile.h"
#include "platform/lua/LuaBinding.h"

namespace {

// getPlatformName is overloaded, so the casts are needed to name each form. This one takes
// nothing, and the next takes the platform to be named.
constexpr auto kPlatformName = static_cast<std::string (*)()>(&PathMgr::getPlatformName);
constexpr auto kPlatformNameOf =
    static_cast<std::string (*)(engine::RuntimePlatform)>(&PathMgr::getPlatformName);

}  // namespace

void PathMgrWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // Fn covers both kinds of function here: Init needs a manager, while the static ones take just
    // their own arguments. getPlatformName is chosen by count, with no argument for the first form
    // and a RuntimePlatform for the second. Inst has a getter and no setter. A method that stops
    // being static would change how scripts must call it, even though its line here could stay the
    // same.
    Class<PathMgr, engine::Component>(state, "PathMgr")
        .Function<Fn<&PathMgr::Init>>("Init")
        .Function<Fn<&PathMgr::getLuaBundle>>("getLuaBundle")
        .Function<Fn<&PathMgr::is32Bit>>("is32Bit")
        .Function<Fn<&PathMgr::getLuaName>>("getLuaName")
        .Function<Fn<&PathMgr::getAssetBundle>>("getAssetBundle")
        .Function<Fn<&PathMgr::getShortAssetBundle>>("getShortAssetBundle")
        .Function<Fn<&PathMgr::getStreamingAsset>>("getStreamingAsset")
        .Function<Fn<&PathMgr::ReadAllLines>>("ReadAllLines")
        .Function<Fn<&PathMgr::ReadAllBytes>>("ReadAllBytes")
        .Function<Fn<&PathMgr::ReadAllText>>("ReadAllText")
        .Function<Fn<&PathMgr::FileExists>>("FileExists")
        .Function<Fn<kPlatformName>, Fn<kPlatformNameOf>>("getPlatformName")
        .Function<Fn<&PathMgr::getStreamAssetsPath>>("getStreamAssetsPath")
        .Function<Fn<&PathMgr::getOSVersionString>>("getOSVersionString")
        .Function<Fn<&PathMgr::getOSVersionNum>>("getOSVersionNum")
        .Eq()
        .ToString()
        .Field<&PathMgr::EncryptSuffix>("EncryptSuffix")
        .Property<&PathMgr::Inst>("Inst")
        .End();
}
