/*
 * Takes a script bundle apart from its end: a four-byte length, the trailer chunk before it, and
 * the body in front. www checks the sizes, leaves the descrambled trailer in GcBuffer and returns
 * the deciphered body, sending each eight-byte block through one of four transforms by its
 * position. Both results depend on the same ScriptBundleKey. GcBuffer is shared state that the
 * next successful call replaces or empties.
 */
#include "host/shell/scripthost/Tessival.h"

#include <algorithm>
#include <string>

#include "host/shell/scripthost/ScriptBundleTexts.h"

namespace Morvandel::Tessival {

std::optional<std::vector<uint8_t>> GcBuffer;

namespace rounds {

// Sums start at rounds * delta, so at the standard round counts these are the published
// deciphers; the bundle uses 2 rounds.
void XxteaDecipher(uint32_t v[2], const uint32_t k[4], uint32_t delta, int rounds) {
    uint32_t sum = static_cast<uint32_t>(rounds) * delta;
    uint32_t y = v[0];
    uint32_t z;
    for (int r = 0; r < rounds; ++r) {
        const uint32_t e = (sum >> 2) & 3;
        for (int p = 1; p >= 0; --p) {
            // With only two words, the previous and the next neighbour are the same word, so z
            // equals y at each step here.
            z = v[p == 1 ? 0 : 1];
            const uint32_t mx = (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^
                                ((sum ^ y) + (k[(static_cast<uint32_t>(p) & 3) ^ e] ^ z));
            v[p] -= mx;
            y = v[p];
        }
        sum -= delta;
    }
}

void TeaDecipher(uint32_t v[2], const uint32_t k[4], uint32_t delta, int rounds) {
    uint32_t sum = static_cast<uint32_t>(rounds) * delta;
    for (int r = 0; r < rounds; ++r) {
        // v[1] is undone first, from the v[0] that is still enciphered; v[0] then needs the
        // restored v[1]. Both use the same sum, which drops only afterwards.
        v[1] -= ((v[0] << 4) + k[2]) ^ (v[0] + sum) ^ ((v[0] >> 5) + k[3]);
        v[0] -= ((v[1] << 4) + k[0]) ^ (v[1] + sum) ^ ((v[1] >> 5) + k[1]);
        sum -= delta;
    }
}

void XteaDecipher(uint32_t v[2], const uint32_t k[4], uint32_t delta, int rounds) {
    uint32_t sum = static_cast<uint32_t>(rounds) * delta;
    for (int r = 0; r < rounds; ++r) {
        v[1] -= (((v[0] << 4) ^ (v[0] >> 5)) + v[0]) ^ (sum + k[(sum >> 11) & 3]);
        // Unlike in TeaDecipher, the sum drops between the two halves, so each half picks its key
        // word from a different sum.
        sum -= delta;
        v[0] -= (((v[1] << 4) ^ (v[1] >> 5)) + v[1]) ^ (sum + k[sum & 3]);
    }
}

}  // namespace rounds

namespace {

constexpr int kRounds = 2;

uint32_t LoadLe(const uint8_t* p) {
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void StoreLe(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace

void Descramble(std::span<uint8_t> bytes, const ScriptBundleKey& key) {
    uint16_t s = key.seed;
    for (uint8_t& byte : bytes) {
        // The state advances with the stored byte, which the next line overwrites in place. With s
        // at 0x1234, a stored 0x50 becomes 0x50 ^ 0x12 = 0x42, and 0x50 goes into the next state.
        const uint8_t stored = byte;
        byte = static_cast<uint8_t>(stored ^ (s >> 8));
        s = static_cast<uint16_t>((s + stored) * key.multiplier + key.addend);
    }
}

std::vector<uint8_t> www(std::span<const uint8_t> file) {
    return www(file, ScriptBundleKey::FromPackage());
}

std::vector<uint8_t> www(std::span<const uint8_t> file, const ScriptBundleKey& key) {
    namespace texts = scriptbundle_texts;
    const size_t n = file.size();
    if (n < 4) {
        throw ScriptBundleFormatError(texts::kFileTooShort);
    }
    const uint8_t* end = file.data() + n - 4;
    // The length is big-endian, unlike the little-endian body words: final bytes 00 00 01 00 mean
    // 256. A set top bit reads as negative and is rejected below.
    const auto length = static_cast<int32_t>(uint32_t{end[0]} << 24 | uint32_t{end[1]} << 16 |
                                             uint32_t{end[2]} << 8 | uint32_t{end[3]});
    if (length < 0 || static_cast<uint64_t>(length) > n - 4) {
        throw ScriptBundleFormatError(texts::kBadTrailerLength + std::to_string(length));
    }
    const size_t trailer = static_cast<size_t>(length);
    const size_t body = n - 4 - trailer;
    if (body < 8) {
        throw ScriptBundleFormatError(texts::kBodyTooShort + std::to_string(body));
    }

    // The size checks are all behind this point, so a malformed file leaves the previous GcBuffer
    // in place.
    if (trailer == 0) {
        GcBuffer.reset();
    } else {
        std::vector<uint8_t> chunk(file.begin() + static_cast<std::ptrdiff_t>(body),
                                   file.begin() + static_cast<std::ptrdiff_t>(body + trailer));
        Descramble(chunk, key);
        GcBuffer = std::move(chunk);
    }

    std::vector<uint8_t> out(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(body));
    const uint32_t* k = key.table.data();
    // The last 1 to 8 body bytes stay as stored in out. A body of 40 deciphers offsets 0, 8, 16
    // and 24 and leaves 8 bytes; a body of 41 also deciphers offset 32 and leaves one. The test
    // for more than 8 skips a body of exactly one block.
    for (size_t i = 0, block = 0; body > 8 && i < body - 8; i += 8, ++block) {
        uint32_t v[2] = {LoadLe(&file[i]), LoadLe(&file[i + 4])};
        switch (block % 4) {
            case 0:
                rounds::XxteaDecipher(v, k, key.delta, kRounds);
                break;
            case 1:
                rounds::TeaDecipher(v, k, key.delta, kRounds);
                break;
            case 2:
                // i is the byte offset, not the block number: the first two blocks handled here
                // use 16 and 48.
                v[0] ^= static_cast<uint32_t>(i) ^ key.table[13];
                v[1] ^= static_cast<uint32_t>(i) ^ key.table[2];
                break;
            default:
                rounds::XteaDecipher(v, k, key.delta, kRounds);
                break;
        }
        StoreLe(&out[i], v[0]);
        StoreLe(&out[i + 4], v[1]);
    }
    return out;
}

}  // namespace Morvandel::Tessival
