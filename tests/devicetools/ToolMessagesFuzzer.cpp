// The device-tool library's two structured text messages as the receiver parses them: any
// bytes either parse or fail with the parsers' own errors, never anything else.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/sdk/devicetool/ToolMessages.h"
#include "platform/core/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const auto brightness = DRToolCore::ParseBrightnessMessage(text);
        (void)brightness;
    } catch (const engine::IndexOutOfRangeError&) {
    } catch (const engine::ArgumentError&) {
    }
    try {
        const auto photo = DRToolCore::ParseSavePhotoMessage(text);
        if (photo.msg.size() > size) {
            __builtin_trap();
        }
    } catch (const engine::IndexOutOfRangeError&) {
    } catch (const engine::ArgumentError&) {
    }
    return 0;
}
