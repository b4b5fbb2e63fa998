// The decipher of the script bundle: body blocks in a fixed rotation of shortened XXTEA, TEA,
// XOR and XTEA deciphers, plus a trailer chunk descrambled with ciphertext feedback. In memory
// only; nothing deciphered is written anywhere.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <vector>

#include "host/shell/scripthost/ScriptBundleKey.h"

namespace Morvandel::Tessival {

// A file outside the limits (fewer than 4 bytes, a trailer length below 0 or beyond the file, a
// body under 8 bytes).
struct ScriptBundleFormatError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The descrambled trailer chunk of the last call, or nothing when that file had none. Main
// thread only (the script host is the one caller).
extern std::optional<std::vector<uint8_t>> GcBuffer;

// The deciphered body of a whole script-bundle file; sets GcBuffer. The first form reads the key
// from the package's setting. Throw ScriptBundleFormatError (GcBuffer then unchanged) or, for the
// first form, ScriptBundleKeyError.
std::vector<uint8_t> www(std::span<const uint8_t> file);
std::vector<uint8_t> www(std::span<const uint8_t> file, const ScriptBundleKey& key);

// The round functions on one two-word block, exposed for the packer's checks and the tests.
namespace rounds {
void XxteaDecipher(uint32_t v[2], const uint32_t k[4], uint32_t delta, int rounds);
void TeaDecipher(uint32_t v[2], const uint32_t k[4], uint32_t delta, int rounds);
void XteaDecipher(uint32_t v[2], const uint32_t k[4], uint32_t delta, int rounds);
}  // namespace rounds

// The trailer step in place: the state advances with each byte as stored.
void Descramble(std::span<uint8_t> bytes, const ScriptBundleKey& key);

}  // namespace Morvandel::Tessival
