/*
 * Builds the bytes of an enciphered script bundle from a plain body, a trailer and a key. The body
 * is rewritten in 8-byte blocks by four transforms taken in turn, then the trailer follows,
 * scrambled by a running 16-bit state, and its length. The cipher helpers change two words in
 * place and keep nothing between blocks, so a block's result depends on its bytes, its position
 * and the key.
 */
#include "tools/pack/ScriptCipher.h"

#include <stdexcept>

namespace pack {
namespace {

constexpr int kRounds = 2;

uint32_t LoadLe(const uint8_t* p) {
    // Each byte is widened before the shift, since a promoted int could overflow at 24 bits. Bytes
    // 01 02 03 04 load as 0x04030201.
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void StoreLe(uint8_t* p, uint32_t v) {
    for (int b = 0; b < 4; ++b) {
        p[b] = static_cast<uint8_t>(v >> (8 * b));
    }
}

void XxteaEncipher(uint32_t v[2], const uint32_t k[4], uint32_t delta) {
    uint32_t sum = 0;
    uint32_t z = v[1];
    for (int r = 0; r < kRounds; ++r) {
        sum += delta;
        const uint32_t e = (sum >> 2) & 3;
        for (uint32_t p = 0; p < 2; ++p) {
            // With two words, the neighbours on both sides of v[p] are the same word, so y and z
            // are equal at each step.
            const uint32_t y = v[(p + 1) % 2];
            v[p] += (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^
                    ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
            z = v[p];
        }
    }
}

void TeaEncipher(uint32_t v[2], const uint32_t k[4], uint32_t delta) {
    uint32_t sum = 0;
    for (int r = 0; r < kRounds; ++r) {
        sum += delta;
        v[0] += ((v[1] << 4) + k[0]) ^ (v[1] + sum) ^ ((v[1] >> 5) + k[1]);
        v[1] += ((v[0] << 4) + k[2]) ^ (v[0] + sum) ^ ((v[0] >> 5) + k[3]);
    }
}

void XteaEncipher(uint32_t v[2], const uint32_t k[4], uint32_t delta) {
    uint32_t sum = 0;
    for (int r = 0; r < kRounds; ++r) {
        // The first half uses sum before delta is added and the second half after; moving the
        // addition would change the output.
        v[0] += (((v[1] << 4) ^ (v[1] >> 5)) + v[1]) ^ (sum + k[sum & 3]);
        sum += delta;
        v[1] += (((v[0] << 4) ^ (v[0] >> 5)) + v[0]) ^ (sum + k[(sum >> 11) & 3]);
    }
}

}  // namespace

std::vector<uint8_t> EncipherScriptBundle(std::span<const uint8_t> body,
                                          std::span<const uint8_t> trailer,
                                          const Morvandel::ScriptBundleKey& key) {
    if (body.size() < 8) {
        throw std::invalid_argument("a script bundle body needs at least 8 bytes");
    }
    // Bounding the trailer first keeps the subtraction from SIZE_MAX from wrapping.
    if (trailer.size() > 0x7fffffffu || body.size() > SIZE_MAX - trailer.size() - 4) {
        throw std::invalid_argument("trailer chunk too large");
    }
    std::vector<uint8_t> out(body.begin(), body.end());
    const uint32_t* k = key.table.data();
    // The strict bound leaves the last 1 to 8 bytes as copied: a 24-byte body has blocks at 0 and
    // 8 enciphered and keeps 8 bytes, a 20-byte body keeps 4. The size check above keeps
    // body.size() - 8 from wrapping.
    for (size_t i = 0, block = 0; body.size() > 8 && i < body.size() - 8; i += 8, ++block) {
        uint32_t v[2] = {LoadLe(&body[i]), LoadLe(&body[i + 4])};
        switch (block % 4) {
            case 0:
                XxteaEncipher(v, k, key.delta);
                break;
            case 1:
                TeaEncipher(v, k, key.delta);
                break;
            case 2:
                // Mixes in the byte offset, not the block number: 16 for the first block that
                // comes here, then 48.
                v[0] ^= static_cast<uint32_t>(i) ^ key.table[13];
                v[1] ^= static_cast<uint32_t>(i) ^ key.table[2];
                break;
            default:
                XteaEncipher(v, k, key.delta);
                break;
        }
        StoreLe(&out[i], v[0]);
        StoreLe(&out[i + 4], v[1]);
    }
    // The descrambler's state advances with the stored byte, so the scrambler feeds back its
    // own output.
    uint16_t s = key.seed;
    for (uint8_t plain : trailer) {
        // With state 0x1234, plain 0x41 is stored as 0x41 ^ 0x12 = 0x53, and the next state grows
        // from 0x1234 + 0x53 = 0x1287.
        const auto stored = static_cast<uint8_t>(plain ^ (s >> 8));
        out.push_back(stored);
        s = static_cast<uint16_t>((s + stored) * key.multiplier + key.addend);
    }
    const auto length = static_cast<uint32_t>(trailer.size());
    // Highest byte first: a length of 300 ends the file with 00 00 01 2C. An empty trailer still
    // adds four zero bytes.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<uint8_t>(length >> shift));
    }
    return out;
}

}  // namespace pack
