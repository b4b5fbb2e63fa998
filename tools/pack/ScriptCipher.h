// The encipher side of the script-bundle cipher: the exact inverse of the host's decipher (the
// 2-round XXTEA, TEA and XTEA encipher directions and the XOR, in the same block rotation) and of
// its trailer descrambler.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "host/shell/scripthost/ScriptBundleKey.h"

namespace pack {

// The whole script-bundle file: enciphered body, scrambled trailer, trailer length big-endian.
// Throws std::invalid_argument for a body under 8 bytes or a trailer of 2^31 bytes or more.
std::vector<uint8_t> EncipherScriptBundle(std::span<const uint8_t> body,
                                          std::span<const uint8_t> trailer,
                                          const Morvandel::ScriptBundleKey& key);

}  // namespace pack
