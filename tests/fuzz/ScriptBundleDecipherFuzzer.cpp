// The script-bundle decipher over arbitrary files: either a clean refusal or a body of exactly
// N - L - 4 bytes, with the trailer kept.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "host/shell/scripthost/Tessival.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Morvandel::ScriptBundleKey key;
    for (size_t i = 0; i < key.table.size(); ++i) {
        key.table[i] = 0x9E3779B9u * static_cast<uint32_t>(i + 1);
    }
    key.delta = 0x7F4A7C15u;
    key.seed = 0xA7;
    key.multiplier = 0xB5;
    key.addend = 0x3D;
    try {
        const auto body = Morvandel::Tessival::www({data, size}, key);
        const size_t trailer =
            Morvandel::Tessival::GcBuffer ? Morvandel::Tessival::GcBuffer->size() : 0;
        if (body.size() + trailer + 4 != size || body.size() < 8) {
            std::abort();
        }
    } catch (const Morvandel::Tessival::ScriptBundleFormatError&) {
    }
    return 0;
}
