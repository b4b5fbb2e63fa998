// engine.Log: the engine log for scripts: info, warning, error and exception messages; the
// debug console and stderr get them as they get the host's.
#include <string_view>

#include "host/bindings/engine/EngineWraps.h"
#include "platform/core/Log.h"
#include "platform/lua/LuaBinding.h"

namespace {

void Exception(std::string_view text) {
    engine::Log::Exception(text);
}

void Write(engine::LogType type, std::string_view text) {
    engine::Log::Write(type, text);
}

constexpr auto kExceptionWithStack =
    static_cast<void (*)(std::string_view, std::string_view)>(&engine::Log::Exception);

}  // namespace

void engine_LogWrap::Register(engine::LuaState& state) {
    using namespace engine::bind;
    using engine::Log;
    StaticLib(state, "Log")
        .Function<Fn<&Log::Info>>("Info")
        .Function<Fn<&Log::Warning>>("Warning")
        .Function<Fn<&Log::Error>>("Error")
        .Function<Fn<&Exception>, Fn<kExceptionWithStack>>("Exception")
        .Function<Fn<&Write>, Fn<&Log::Write>>("Write")
        .End();
}
