// The web loader's script table.
#include <string>

#include "host/callbacks/CallbackTypes.h"
#include "host/bindings/shell/ResourceWraps.h"
#include "host/shell/web/WWWLoader.h"
#include "platform/lua/LuaBinding.h"

namespace {

using BytesCall = callbacks::engine_Events_EventAction_bytes;

// The three loads take BytesCall, the callback list's own type, so a script function can be given.
// The host methods accept it directly, and no relay is needed as it is for scene callbacks.
void LoadStreamingAsset(WWWLoader& self, const std::string& path, const BytesCall& onLoaded) {
    self.LoadStreamingAsset(path, onLoaded);
}

void LoadFile(WWWLoader& self, const std::string& path, const BytesCall& onLoaded) {
    self.LoadFile(path, onLoaded);
}

void LoadURL(WWWLoader& self, const std::string& url, const BytesCall& onLoaded) {
    self.LoadURL(url, onLoaded);
}

}  // namespace

void WWWLoaderWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    // Every load is bound through SelfFn, since its glue takes the loader as first parameter. Inst
    // has no setter, so scripts can read the registered loader but not replace it.
    Class<WWWLoader, engine::Component>(state, "WWWLoader")
        .Function<SelfFn<&LoadStreamingAsset>>("LoadStreamingAsset")
        .Function<SelfFn<&LoadFile>>("LoadFile")
        .Function<SelfFn<&LoadURL>>("LoadURL")
        .Eq()
        .ToString()
        .Property<&WWWLoader::Inst>("Inst")
        .End();
}
