// Config-slice loading over arbitrary bytes: the prototype-boundary parser gives either a clean
// refusal or root ranges that tile the slice in order; a stripped slice that splits and passes
// the bytecode verifier is loaded and run (JIT off, under an instruction budget and a memory
// cap), where it may fail only as a script error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "host/shell/scripthost/ConfigSliceSplitter.h"
#include "host/shell/scripthost/LuaBytecodeVerifier.h"
#include "tests/scripthost/ConfigSliceSandbox.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool stripped = (data[0] & 1) != 0;  // the first byte picks the dump's strip flag
    const std::span<const uint8_t> slice(data + 1, size - 1);
    try {
        const auto parsed = ConfigSlice::ParsePrototypes(slice, stripped);
        size_t next = 0;
        for (const auto& root : ConfigSlice::RootRanges(parsed, slice.size())) {
            if (root.offset != next || root.size == 0) {
                std::abort();
            }
            next = root.offset + root.size;
        }
        if (next != slice.size()) {
            std::abort();
        }
        if (!stripped) {
            return 0;  // config dumps are always stripped
        }
        ConfigSlice::VerifyPrototypes(slice, parsed, true);
    } catch (const ConfigSlice::SliceFormatError&) {
        return 0;
    }
    config_slice_sandbox::SandboxState sandbox;
    sandbox.Run(std::vector<uint8_t>(slice.begin(), slice.end()));
    return 0;
}
