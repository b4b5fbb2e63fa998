// The codec's EXR options (platform/codec): an enum table of the engine, so scripts pass
// engine.ExrOptions values (combined bits through IntToEnum) to the EXR encoder.
#include "host/bindings/sdk/CaptureWraps.h"
#include "platform/codec/ImageCodec.h"
#include "platform/lua/LuaBinding.h"

void engine_ExrOptionsWrap::Register(engine::LuaState& state) {
    using engine::ExrOptions;
    engine::bind::Enum<ExrOptions>(state, "ExrOptions")
        .Value<ExrOptions::None>("None")
        .Value<ExrOptions::Float>("Float")
        .Value<ExrOptions::Zip>("Zip")
        .Value<ExrOptions::Rle>("Rle")
        .Value<ExrOptions::Piz>("Piz")
        .End();
}
