// The notice-picture manager's script table.
#include <memory>
#include <string>
#include <type_traits>

#include "host/callbacks/CallbackTypes.h"
#include "host/bindings/shell/ResourceWraps.h"
#include "host/bindings/shell/ResourceWrapsRelay.h"
#include "host/shell/web/BulletinBoardMgr.h"
#include "platform/assets/Sprite.h"
#include "platform/lua/LuaBinding.h"
#include "platform/render/Texture.h"
#include "platform/render/Texture2D.h"

namespace {

// The list's texture callback takes the engine's texture base; while the platform's 2D texture
// is not one, the picture goes through the engine-object callback, which hands the script the
// same object by its own class.
using TextureCall = std::conditional_t<
    std::is_convertible_v<std::shared_ptr<engine::Texture2D>, std::shared_ptr<engine::Texture>>,
    callbacks::engine_Events_EventAction_engine_Texture,
    callbacks::engine_Events_EventAction_engine_Object>;

void GetTexture(BulletinBoardMgr& self, const std::string& noticeKey, const std::string& version,
                const std::string& url, const TextureCall& callBack) {
    self.GetTexture(noticeKey, version, url, shell_bindings::RelayTo<TextureAction>(callBack));
}

void GetSprite(BulletinBoardMgr& self, const std::string& noticeKey, const std::string& version,
               const std::string& url,
               const callbacks::engine_Events_EventAction_engine_Sprite& callBack) {
    self.GetSprite(noticeKey, version, url, callBack);
}

}  // namespace

void BulletinBoardMgrWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    Class<BulletinBoardMgr, engine::Component>(state, "BulletinBoardMgr")
        .Function<Fn<&BulletinBoardMgr::ClearCache>>("ClearCache")
        .Function<SelfFn<&GetTexture>>("GetTexture")
        .Function<SelfFn<&GetSprite>>("GetSprite")
        .Function<Fn<&BulletinBoardMgr::StopLoader>>("StopLoader")
        .Eq()
        .ToString()
        .Property<&BulletinBoardMgr::Inst>("Inst")
        .End();
}
